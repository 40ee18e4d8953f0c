#pragma once

#include <memory>
#include <string>

#include "export/ExportEngine.h"

namespace video {

// Encodes the frames as H.264 (x264, yuv420p) in an MP4 file with its index at the front,
// with the show's music as AAC stereo 48 kHz when music is on. Built on GStreamer:
// frames converted to 4:2:0 here, appsrc -> x264enc -> mp4mux, and the music decoded by the same
// plug-ins that play it. Throws core::Error naming the missing element and its package when a
// plug-in is not installed.
class VideoEncoder : public FrameSink {
public:
    struct Settings {
        int Width = 0;
        int Height = 0;
        int Fps = 30;
        video::Quality Quality = video::Quality::Normal;
        int64_t TotalFrames = 0;
        // Empty for a video without sound.
        core::StringList Music;
        bool RepeatMusic = false;
        // The file the user asked for, named in messages (the encoder may write a temporary).
        std::string TargetName;
    };

    VideoEncoder(const std::string& path, const Settings& settings, const ExportObserver& observer);
    ~VideoEncoder() override;

    void Frame(const raster::Bitmap& frame, bool repeat) override;
    // Ends the streams and waits until the file is complete. Throws core::Error when writing
    // failed (a full disk, a vanished folder).
    void Finish();
    // Whether the file gets a sound track (music on and at least one file decodes).
    bool HasAudio() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// The x264 speed preset and quality factor a quality level stands for.
const char* SpeedPreset(Quality quality);
int QualityFactor(Quality quality);

// Exports the show into `outPath`: plans, renders and encodes, writing a temporary file in
// the target folder and renaming it at the end, so a cancelled or failed export leaves no
// file (and an existing one untouched until the new one is complete).
struct ExportSummary {
    video::Timeline Timeline;
    RenderTimes Times;
    bool Audio = false;
    double WallSeconds = 0;
};
ExportSummary ExportVideo(const ShowToExport& show, const ExportOptions& options,
                          const std::string& outPath, const ExportObserver& observer,
                          CaptionPainter painter = {});

// Starts GStreamer once per process; throws core::Error when it cannot start.
void InitGStreamer();

}  // namespace video
