/*
 * Decodes a list of music files into one stream of interleaved stereo 16-bit samples. The
 * constructor opens every file once and keeps only those that open. Each Read caps the request at
 * the frames still owed. ReadDecoded then serves m_pending first and pulls from the current
 * Decoder when it runs out. When a file runs dry it opens the next, wrapping only when the list
 * repeats. Read fills whatever the files cannot supply with zeros and applies the fade. m_next,
 * m_pending, m_pendingAt and m_ended carry the position from one call to the next.
 */
#include "export/MusicTrack.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "export/VideoEncoder.h"

namespace video {

namespace {

// This limit applies to both the wait for a file to open and the wait for each pull.
constexpr GstClockTime kDecodeTimeout = 20 * GST_SECOND;
// An error in the middle of a file never reaches the sink as its end, so the bus is looked
// at this often while waiting for samples.
constexpr GstClockTime kPollInterval = 50 * GST_MSECOND;

// Waits up to one second for an error on the bus. Without one, the generic text stands.
std::string TakeError(GstElement* pipeline) {
    GstBus* bus = gst_element_get_bus(pipeline);
    std::string text = "it cannot be decoded";
    if (GstMessage* message = gst_bus_timed_pop_filtered(bus, GST_SECOND, GST_MESSAGE_ERROR)) {
        GError* error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        if (error) {
            text = error->message;
            g_error_free(error);
        }
        gst_message_unref(message);
    }
    gst_object_unref(bus);
    return text;
}

}  // namespace

// Example: a 10 s track has 480000 frames and a fade of 96000. At index 432000, 48000 frames are
// left, so the gain is 0.5. A 1 s track fades over all 48000 frames.
double FadeGain(int64_t index, int64_t total) {
    const int64_t fade = std::min<int64_t>(total, int64_t(kFadeOutSeconds * kAudioRate));
    const int64_t left = total - index;
    // fade is zero or less only when total is; before the fade window the gain is exactly 1.
    if (fade <= 0 || left >= fade) return 1.0;
    return std::max<double>(0.0, double(left) / double(fade));
}

// One file decoded into 48 kHz stereo S16 through decodebin, pulled on demand.
struct MusicTrack::Decoder {
    GstElement* Pipeline = nullptr;
    GstAppSink* Sink = nullptr;

    ~Decoder() {
        if (Pipeline) {
            // The pipeline is set to the NULL state before its last reference is dropped.
            gst_element_set_state(Pipeline, GST_STATE_NULL);
            gst_object_unref(Pipeline);
        }
    }

    // Answers an empty text when the file decodes, else why not.
    std::string Open(const std::string& path) {
        GError* error = nullptr;
        // The caps filter fixes the output at S16LE, 48 kHz, two channels, whatever the file
        // holds. sync=false lets pulls run as fast as decoding. max-buffers=8 limits how far
        // decoding runs ahead.
        Pipeline = gst_parse_launch(
            "filesrc name=source ! decodebin ! audioconvert ! audioresample ! "
            "audio/x-raw,format=S16LE,rate=48000,channels=2,layout=interleaved ! "
            "appsink name=sink sync=false max-buffers=8",
            &error);
        // A parse error's message becomes the reason the file is refused.
        if (error) {
            std::string text = error->message;
            g_error_free(error);
            return text;
        }
        GstElement* source = gst_bin_get_by_name(GST_BIN(Pipeline), "source");
        g_object_set(source, "location", path.c_str(), nullptr);
        gst_object_unref(source);
        GstElement* sink = gst_bin_get_by_name(GST_BIN(Pipeline), "sink");
        Sink = GST_APP_SINK(sink);
        gst_object_unref(sink);  // the pipeline keeps it alive
        // Pausing makes decodebin preroll, which shows whether the file decodes at all. A failure,
        // or no success within 20 s, answers the bus error.
        if (gst_element_set_state(Pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE ||
            gst_element_get_state(Pipeline, nullptr, nullptr, kDecodeTimeout) !=
                GST_STATE_CHANGE_SUCCESS)
            return TakeError(Pipeline);
        gst_element_set_state(Pipeline, GST_STATE_PLAYING);
        return {};
    }

    // The next decoded samples; empty at the file's end or on an error in the middle.
    std::vector<int16_t> Pull() {
        std::vector<int16_t> samples;
        GstSample* sample = nullptr;
        // Pulls in 50 ms slices for at most 20 s. Between slices it checks end of stream and bus
        // errors, so a broken file ends the wait early.
        for (GstClockTime waited = 0; !sample && waited < kDecodeTimeout; waited += kPollInterval) {
            sample = gst_app_sink_try_pull_sample(Sink, kPollInterval);
            if (!sample && (gst_app_sink_is_eos(Sink) || Failed())) return samples;
        }
        if (!sample) return samples;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        GstMapInfo map;
        if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            // The sample count is the buffer size divided by 2; a trailing odd byte is dropped.
            samples.resize(map.size / sizeof(int16_t));
            std::memcpy(samples.data(), map.data, samples.size() * sizeof(int16_t));
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
        return samples;
    }

    bool Failed() const {
        GstBus* bus = gst_element_get_bus(Pipeline);
        // Popping the error removes it from the bus, so each error is counted once.
        GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
        gst_object_unref(bus);
        if (!message) return false;
        gst_message_unref(message);
        return true;
    }
};

MusicTrack::MusicTrack(const core::StringList& files, bool repeat, int64_t totalFrames,
                       const ExportObserver& observer)
    : m_repeat(repeat), m_total(totalFrames), m_observer(observer) {
    // Throws core::Error when GStreamer cannot start.
    InitGStreamer();
    // Every file is tried once up front, so a list that repeats never spins on a bad file.
    for (const std::string& file : files) {
        // Each probe is torn down at the end of its pass, so only one probe pipeline exists at a
        // time.
        Decoder probe;
        std::string problem = probe.Open(file);
        if (problem.empty())
            m_files.push_back(file);
        else
            m_observer.Warn("Skipped music " + file + ": " + problem);
    }
}

MusicTrack::~MusicTrack() = default;

bool MusicTrack::OpenNext() {
    m_decoder.reset();
    while (!m_ended) {
        // The list wraps to its start only when it repeats and is not empty; otherwise the track
        // is marked ended.
        if (m_next >= m_files.size()) {
            if (!m_repeat || m_files.empty()) {
                m_ended = true;
                break;
            }
            m_next = 0;
        }
        auto decoder = std::make_unique<Decoder>();
        const std::string& file = m_files[m_next++];
        // A file that does not open now, though its probe did, is passed over for the next one.
        if (decoder->Open(file).empty()) {
            m_decoder = std::move(decoder);
            return true;
        }
    }
    return false;
}

size_t MusicTrack::ReadDecoded(int16_t* out, size_t frames) {
    size_t given = 0;
    // Files in a row that gave nothing: a repeating list of such files must not spin.
    size_t emptyFiles = 0;
    while (given < frames) {
        if (m_pendingAt < m_pending.size()) {
            // n counts whole frames, limited by both the pending samples and the frames still
            // asked for.
            const size_t n =
                std::min((m_pending.size() - m_pendingAt) / kAudioChannels, frames - given);
            std::memcpy(out + given * kAudioChannels, m_pending.data() + m_pendingAt,
                        n * kAudioChannels * sizeof(int16_t));
            // A sample short of a whole frame (the format asks for whole frames) is dropped.
            m_pendingAt = n ? m_pendingAt + n * kAudioChannels : m_pending.size();
            given += n;
            // Delivered data resets the count of files in a row that gave nothing.
            emptyFiles = 0;
            continue;
        }
        // After the list ends, the loop stops and Read pads the rest with silence.
        if (m_ended) break;
        if (m_decoder) {
            // An empty pull means the file ended or failed, so its decoder is dropped.
            m_pending = m_decoder->Pull();
            m_pendingAt = 0;
            if (!m_pending.empty()) continue;
            m_decoder.reset();
            // Example: with two files that both yield nothing, the third empty file in a row ends
            // the track.
            if (++emptyFiles > m_files.size()) m_ended = true;
        }
        // This opens the first file on the first call, or the next file after a drop. When
        // OpenNext finds nothing it sets m_ended, so the next pass breaks.
        if (!m_ended) OpenNext();
    }
    return given;
}

size_t MusicTrack::Read(int16_t* out, size_t frames) {
    // Example: with m_total at 100 and m_read at 90, a request for 4800 frames becomes 10. Once
    // the track is fully read, every call answers 0.
    frames = size_t(std::min<int64_t>(int64_t(frames), m_total - m_read));
    const size_t decoded = ReadDecoded(out, frames);
    // Frames that decoding could not supply are zeros, which is the silence after a list that does
    // not repeat.
    std::fill(out + decoded * kAudioChannels, out + frames * kAudioChannels, int16_t(0));
    for (size_t i = 0; i < decoded; ++i) {
        // The gain uses the absolute frame index, so the fade carries on smoothly across calls.
        const double gain = FadeGain(m_read + int64_t(i), m_total);
        if (gain >= 1.0) continue;
        for (int c = 0; c < kAudioChannels; ++c) {
            int16_t& s = out[i * kAudioChannels + size_t(c)];
            // Because gain is between 0 and 1, the scaled sample stays within the int16 range.
            s = int16_t(std::lround(s * gain));
        }
    }
    // m_read counts the padded silence as well, so the track always ends at exactly m_total.
    m_read += int64_t(frames);
    return frames;
}

}  // namespace video
