#include "export/VideoEncoder.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "export/MusicTrack.h"
#include "export/Yuv.h"

namespace video {

namespace {

namespace fs = std::filesystem;

// Frames waiting in front of the encoder: enough to keep it busy, few enough that memory
// stays flat however long the show is.
constexpr guint64 kQueuedVideoFrames = 2;
constexpr size_t kAudioChunkFrames = 4800;
// The sound runs ahead of the pictures by the encoder's look-ahead (x264 holds a few seconds
// of frames before the first leaves it); its queue must hold that much or both streams wait
// for each other.
constexpr guint64 kQueuedAudioSeconds = 30;

struct ElementNeed {
    const char* Factory;
    const char* Package;
};

// Each element goes into the pipeline as soon as it is made, so the pipeline frees the ones
// made before a missing one.
GstElement* AddElement(GstElement* pipeline, GstElement* element) {
    gst_bin_add(GST_BIN(pipeline), element);
    return element;
}

GstElement* MakeElement(GstElement* pipeline, const ElementNeed& need) {
    GstElement* element = gst_element_factory_make(need.Factory, nullptr);
    if (!element)
        throw core::Error(std::string("The video export needs the GStreamer element \"") +
                          need.Factory + "\", which is not installed (Debian package " +
                          need.Package + ").");
    return AddElement(pipeline, element);
}

GstElement* MakeAacEncoder(GstElement* pipeline) {
    for (const char* factory : {"avenc_aac", "voaacenc"})
        if (GstElement* e = gst_element_factory_make(factory, nullptr))
            return AddElement(pipeline, e);
    throw core::Error(
        "The video export needs an AAC encoder: the GStreamer element \"avenc_aac\" (Debian "
        "package gstreamer1.0-libav) or \"voaacenc\" (gstreamer1.0-plugins-bad), and neither "
        "is installed.");
}

// Frame-sized blocks handed to GStreamer and taken back when its last user lets go, so the
// export reuses a handful of blocks instead of asking the allocator for 8 MB every frame
// (freed blocks of that size would otherwise pile up in the worker threads' heaps).
class FrameBlocks {
public:
    explicit FrameBlocks(size_t bytes) : m_bytes(bytes) {}
    ~FrameBlocks() {
        for (uint8_t* block : m_free) delete[] block;
    }

    GstBuffer* NewBuffer() {
        uint8_t* block = nullptr;
        {
            std::lock_guard lock(m_lock);
            if (!m_free.empty()) {
                block = m_free.back();
                m_free.pop_back();
            }
        }
        if (!block) block = new uint8_t[m_bytes];
        auto* hold = new Hold{this, block};
        return gst_buffer_new_wrapped_full(GstMemoryFlags(0), block, m_bytes, 0, m_bytes, hold,
                                           &FrameBlocks::Release);
    }

private:
    struct Hold {
        FrameBlocks* Owner;
        uint8_t* Block;
    };
    static void Release(gpointer data) {
        auto* hold = static_cast<Hold*>(data);
        {
            std::lock_guard lock(hold->Owner->m_lock);
            hold->Owner->m_free.push_back(hold->Block);
        }
        delete hold;
    }

    size_t m_bytes;
    std::mutex m_lock;
    std::vector<uint8_t*> m_free;
};

GstClockTime FrameTime(int64_t frame, int fps) {
    return gst_util_uint64_scale(guint64(frame), GST_SECOND, guint64(fps));
}

}  // namespace

void InitGStreamer() {
    static std::once_flag once;
    static std::string failure;
    std::call_once(once, [] {
        GError* error = nullptr;
        if (!gst_init_check(nullptr, nullptr, &error)) {
            failure = error ? error->message : "GStreamer could not start";
            if (error) g_error_free(error);
        }
    });
    if (!failure.empty()) throw core::Error("The video export cannot start GStreamer: " + failure);
}

const char* SpeedPreset(Quality quality) {
    switch (quality) {
        case Quality::Draft:
            return "ultrafast";
        case Quality::Normal:
            return "veryfast";
        case Quality::High:
            return "medium";
    }
    return "veryfast";
}

int QualityFactor(Quality quality) {
    switch (quality) {
        case Quality::Draft:
            return 28;
        case Quality::Normal:
            return 23;
        case Quality::High:
            return 18;
    }
    return 23;
}

struct VideoEncoder::State {
    Settings Config;
    I420Layout Layout;
    // Declared first so it outlives the pipeline, which may hold its blocks until torn down.
    std::unique_ptr<FrameBlocks> Blocks;
    GstElement* Pipeline = nullptr;
    GstAppSrc* VideoSource = nullptr;
    GstAppSrc* AudioSource = nullptr;
    GstBuffer* LastFrame = nullptr;
    std::unique_ptr<MusicTrack> Music;
    int64_t FramesSent = 0;
    std::string Path;
    // The first error the pipeline reported, from whichever thread met it.
    std::mutex ErrorLock;
    std::string Error;
    std::atomic<bool> Failed{false};
    const std::atomic<bool>* Cancel = nullptr;

    ~State() {
        if (LastFrame) gst_buffer_unref(LastFrame);
        if (Pipeline) {
            gst_element_set_state(Pipeline, GST_STATE_NULL);
            gst_object_unref(Pipeline);
        }
    }

    static GstBusSyncReply OnBusMessage(GstBus*, GstMessage* message, gpointer data) {
        auto* self = static_cast<State*>(data);
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
            GError* error = nullptr;
            gst_message_parse_error(message, &error, nullptr);
            std::lock_guard lock(self->ErrorLock);
            if (self->Error.empty()) self->Error = error ? error->message : "the encoder stopped";
            if (error) g_error_free(error);
            self->Failed = true;
        }
        return GST_BUS_PASS;
    }

    void ThrowIfFailed() {
        if (!Failed) return;
        std::lock_guard lock(ErrorLock);
        throw core::Error("Writing " + Path + " failed: " + Error);
    }

    // Waits while the queue in front of `source` is full, watching for a failed pipeline
    // (a blocking push would wait forever behind a dead encoder).
    void WaitForRoom(GstAppSrc* source) {
        while (gst_app_src_get_current_level_bytes(source) >= gst_app_src_get_max_bytes(source)) {
            ThrowIfFailed();
            if (Cancel && Cancel->load()) throw ExportCancelled();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ThrowIfFailed();
    }

    void Push(GstAppSrc* source, GstBuffer* buffer) {
        WaitForRoom(source);
        if (gst_app_src_push_buffer(source, buffer) != GST_FLOW_OK) {
            ThrowIfFailed();
            throw core::Error("Writing " + Path + " failed: the encoder stopped.");
        }
    }

    // Sound up to the end of the frames sent so far, so both streams reach the muxer together.
    void PushAudioUntil(int64_t videoFrames) {
        if (!AudioSource) return;
        const int64_t target = std::min<int64_t>(
            Music->TotalFrames(),
            int64_t(gst_util_uint64_scale(guint64(videoFrames), kAudioRate, guint64(Config.Fps))));
        while (Music->FramesRead() < target) {
            const int64_t at = Music->FramesRead();
            const size_t frames = size_t(std::min<int64_t>(kAudioChunkFrames, target - at));
            GstBuffer* buffer = gst_buffer_new_allocate(
                nullptr, frames * kAudioChannels * sizeof(int16_t), nullptr);
            GstMapInfo map;
            gst_buffer_map(buffer, &map, GST_MAP_WRITE);
            const size_t got = Music->Read(reinterpret_cast<int16_t*>(map.data), frames);
            gst_buffer_unmap(buffer, &map);
            gst_buffer_set_size(buffer, gssize(got * kAudioChannels * sizeof(int16_t)));
            GST_BUFFER_PTS(buffer) = gst_util_uint64_scale(guint64(at), GST_SECOND, kAudioRate);
            GST_BUFFER_DURATION(buffer) =
                gst_util_uint64_scale(guint64(got), GST_SECOND, kAudioRate);
            Push(AudioSource, buffer);
            if (got == 0) break;
        }
    }
};

VideoEncoder::VideoEncoder(const std::string& path, const Settings& settings,
                           const ExportObserver& observer)
    : m_state(std::make_unique<State>()) {
    InitGStreamer();
    State& s = *m_state;
    s.Config = settings;
    s.Path = settings.TargetName.empty() ? path : settings.TargetName;
    s.Cancel = observer.Cancel;
    // Frames are converted to 4:2:0 here, into blocks less than half the size of the rendered
    // frames, rather than queued as they are in front of a converter element.
    s.Layout = LayOutI420(settings.Width, settings.Height);
    s.Blocks = std::make_unique<FrameBlocks>(s.Layout.Bytes);

    s.Pipeline = gst_pipeline_new("export");
    GstElement* videoSource = MakeElement(s.Pipeline, {"appsrc", "gstreamer1.0-plugins-base"});
    GstElement* encoder = MakeElement(s.Pipeline, {"x264enc", "gstreamer1.0-plugins-ugly"});
    GstElement* h264Caps = MakeElement(s.Pipeline, {"capsfilter", "gstreamer1.0-plugins-base"});
    GstElement* mux = MakeElement(s.Pipeline, {"mp4mux", "gstreamer1.0-plugins-good"});
    GstElement* sink = MakeElement(s.Pipeline, {"filesink", "gstreamer1.0-plugins-base"});

    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "I420",
                                        "colorimetry", G_TYPE_STRING, "bt709", "width", G_TYPE_INT,
                                        settings.Width, "height", G_TYPE_INT, settings.Height,
                                        "framerate", GST_TYPE_FRACTION, settings.Fps, 1, nullptr);
    s.VideoSource = GST_APP_SRC(videoSource);
    g_object_set(videoSource, "caps", caps, "format", GST_FORMAT_TIME, "block", FALSE, "max-bytes",
                 guint64(s.Layout.Bytes) * kQueuedVideoFrames, nullptr);
    gst_caps_unref(caps);
    gst_util_set_object_arg(G_OBJECT(encoder), "speed-preset", SpeedPreset(settings.Quality));
    gst_util_set_object_arg(G_OBJECT(encoder), "pass", "qual");
    g_object_set(encoder, "quantizer", guint(QualityFactor(settings.Quality)), nullptr);
    // One encoder thread: each x264 thread and its threaded look-ahead keep frames of their
    // own (at 1920 x 1080 the automatic three threads hold about 140 MB more), and on two
    // cores the other one is busy rendering, decoding and converting anyway.
    g_object_set(encoder, "threads", 1u, nullptr);
    caps = gst_caps_from_string("video/x-h264,profile=high");
    g_object_set(h264Caps, "caps", caps, nullptr);
    gst_caps_unref(caps);
    // The index moves to the front at the end; its scratch file stays beside the target.
    g_object_set(mux, "faststart", TRUE, "faststart-file", (path + ".moov").c_str(), nullptr);
    g_object_set(sink, "location", path.c_str(), nullptr);
    if (!gst_element_link_many(videoSource, encoder, h264Caps, mux, sink, nullptr))
        throw core::Error(
            "The video export could not connect its H.264 encoder to the MP4 "
            "writer (GStreamer link failed).");

    if (!settings.Music.empty()) {
        s.Music = std::make_unique<MusicTrack>(
            settings.Music, settings.RepeatMusic,
            int64_t(gst_util_uint64_scale(guint64(settings.TotalFrames), kAudioRate,
                                          guint64(settings.Fps))),
            observer);
        if (!s.Music->Playable()) {
            observer.Warn("None of the music can be decoded: the video has no sound.");
            s.Music.reset();
        }
    }
    if (s.Music) {
        GstElement* audioSource = MakeElement(s.Pipeline, {"appsrc", "gstreamer1.0-plugins-base"});
        GstElement* audioConvert =
            MakeElement(s.Pipeline, {"audioconvert", "gstreamer1.0-plugins-base"});
        GstElement* aac = MakeAacEncoder(s.Pipeline);
        GstCaps* audioCaps =
            gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "rate", G_TYPE_INT,
                                kAudioRate, "channels", G_TYPE_INT, kAudioChannels, "layout",
                                G_TYPE_STRING, "interleaved", nullptr);
        g_object_set(audioSource, "caps", audioCaps, "format", GST_FORMAT_TIME, "block", FALSE,
                     "max-bytes", kQueuedAudioSeconds * kAudioRate * kAudioChannels * 2, nullptr);
        gst_caps_unref(audioCaps);
        s.AudioSource = GST_APP_SRC(audioSource);
        if (!gst_element_link_many(audioSource, audioConvert, aac, mux, nullptr))
            throw core::Error(
                "The video export could not connect its AAC encoder to the MP4 "
                "writer (GStreamer link failed).");
    }

    GstBus* bus = gst_element_get_bus(s.Pipeline);
    gst_bus_set_sync_handler(bus, &State::OnBusMessage, &s, nullptr);
    gst_object_unref(bus);
    if (gst_element_set_state(s.Pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        s.ThrowIfFailed();
        throw core::Error("Cannot write " + s.Path + ": the MP4 writer did not start.");
    }
}

VideoEncoder::~VideoEncoder() = default;

bool VideoEncoder::HasAudio() const {
    return m_state->AudioSource != nullptr;
}

void VideoEncoder::Frame(const raster::Bitmap& frame, bool repeat) {
    State& s = *m_state;
    GstBuffer* buffer = nullptr;
    if (repeat && s.LastFrame) {
        // The same pixels again: a new buffer header over the memory already sent.
        buffer = gst_buffer_copy(s.LastFrame);
    } else {
        buffer = s.Blocks->NewBuffer();
        GstMapInfo map;
        gst_buffer_map(buffer, &map, GST_MAP_WRITE);
        ConvertToI420(frame, s.Layout, map.data);
        gst_buffer_unmap(buffer, &map);
        if (s.LastFrame) gst_buffer_unref(s.LastFrame);
        s.LastFrame = gst_buffer_ref(buffer);
    }
    GST_BUFFER_PTS(buffer) = FrameTime(s.FramesSent, s.Config.Fps);
    GST_BUFFER_DURATION(buffer) =
        FrameTime(s.FramesSent + 1, s.Config.Fps) - FrameTime(s.FramesSent, s.Config.Fps);
    s.Push(s.VideoSource, buffer);
    ++s.FramesSent;
    s.PushAudioUntil(s.FramesSent);
}

void VideoEncoder::Finish() {
    State& s = *m_state;
    s.PushAudioUntil(s.Config.TotalFrames);
    if (s.LastFrame) {
        gst_buffer_unref(s.LastFrame);
        s.LastFrame = nullptr;
    }
    gst_app_src_end_of_stream(s.VideoSource);
    if (s.AudioSource) gst_app_src_end_of_stream(s.AudioSource);
    GstBus* bus = gst_element_get_bus(s.Pipeline);
    for (;;) {
        GstMessage* message = gst_bus_timed_pop_filtered(
            bus, 100 * GST_MSECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        if (message) {
            const bool eos = GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
            gst_message_unref(message);
            if (eos) break;
        }
        if (s.Failed) break;
        // Writing the index at the end of a long video takes a while; Cancel still stops it.
        if (s.Cancel && s.Cancel->load()) {
            gst_object_unref(bus);
            throw ExportCancelled();
        }
    }
    gst_object_unref(bus);
    gst_element_set_state(s.Pipeline, GST_STATE_NULL);
    s.ThrowIfFailed();
}

namespace {

// A new empty file in the target folder, made under a name nobody else uses (made, not
// just looked for, so no other program can take the name in between), with the
// permissions an ordinary new file gets. A folder that cannot take the file fails here,
// before any work.
fs::path TemporaryBeside(const fs::path& target, const std::string& shownName) {
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string name = (folder / ("." + target.filename().string() + ".part-XXXXXX")).string();
    const int fd = ::mkstemp(name.data());
    if (fd < 0) throw core::Error("Cannot write " + shownName + ": " + std::strerror(errno));
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    return name;
}

// Removes the partial files unless the export completed.
struct PartialFiles {
    fs::path Temporary;
    bool Keep = false;
    ~PartialFiles() {
        if (Keep) return;
        std::error_code ec;
        fs::remove(Temporary, ec);
        fs::remove(Temporary.string() + ".moov", ec);
    }
};

}  // namespace

ExportSummary ExportVideo(const ShowToExport& show, const ExportOptions& options,
                          const std::string& outPath, const ExportObserver& observer,
                          CaptionPainter painter) {
    const auto start = std::chrono::steady_clock::now();
    ExportSummary summary;
    const fs::path target(outPath);
    std::error_code ec;
    if (fs::is_directory(target, ec))
        throw core::Error("Cannot write " + outPath + ": it is a folder.");
    PartialFiles partial{TemporaryBeside(target, outPath)};

    ExportPlan plan = PlanExport(show, options, observer);
    VideoEncoder::Settings settings;
    settings.Width = options.Width;
    settings.Height = options.Height;
    settings.Fps = options.Fps;
    settings.Quality = options.Quality;
    settings.TotalFrames = plan.Timeline.TotalFrames;
    if (show.Settings.MusicOn()) settings.Music = show.Music;
    settings.RepeatMusic = show.Settings.RepeatMusic();
    settings.TargetName = outPath;
    {
        VideoEncoder encoder(partial.Temporary.string(), settings, observer);
        summary.Audio = encoder.HasAudio();
        summary.Times = RenderShow(show, options, plan, encoder, observer, painter);
        const auto finishStart = std::chrono::steady_clock::now();
        encoder.Finish();
        summary.Times.Sending +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - finishStart).count();
    }
    fs::rename(partial.Temporary, target, ec);
    if (ec) throw core::Error("Cannot write " + outPath + ": " + ec.message());
    partial.Keep = true;
    summary.Timeline = std::move(plan.Timeline);
    summary.WallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return summary;
}

}  // namespace video
