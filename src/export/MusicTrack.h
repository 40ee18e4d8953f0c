#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/StringList.h"
#include "export/ExportEngine.h"

namespace video {

constexpr int kAudioRate = 48000;
constexpr int kAudioChannels = 2;
constexpr double kFadeOutSeconds = 2.0;

// Gain of the fade-out at sample frame `index` of a track of `total` frames: 1, then falling
// linearly to 0 over the last two seconds (over all of a shorter track).
double FadeGain(int64_t index, int64_t total);

// The music list as one stream of 48 kHz stereo 16-bit samples: the files in order, decoded
// by GStreamer (MIDI included), repeated to fill the video or followed by silence, cut at the
// video's end with a fade-out. A file that cannot be decoded is skipped with a warning.
class MusicTrack {
public:
    MusicTrack(const core::StringList& files, bool repeat, int64_t totalFrames,
               const ExportObserver& observer);
    ~MusicTrack();

    // False when no file of the list decodes: the video then has no sound.
    bool Playable() const { return !m_files.empty(); }
    int64_t TotalFrames() const { return m_total; }
    int64_t FramesRead() const { return m_read; }
    // Fills `out` with up to `frames` sample frames (interleaved), fade applied; answers how
    // many it gave (fewer only at the track's end).
    size_t Read(int16_t* out, size_t frames);

private:
    bool OpenNext();
    size_t ReadDecoded(int16_t* out, size_t frames);

    std::vector<std::string> m_files;
    bool m_repeat = false;
    int64_t m_total = 0;
    int64_t m_read = 0;
    size_t m_next = 0;
    bool m_ended = false;  // the list is over and does not repeat: silence
    struct Decoder;
    std::unique_ptr<Decoder> m_decoder;
    std::vector<int16_t> m_pending;  // decoded samples not yet handed out
    size_t m_pendingAt = 0;
    const ExportObserver& m_observer;
};

}  // namespace video
