// Whole exports of tiny shows: the frames the engine renders, and the files the encoder
// writes, probed through GStreamer's own discoverer.
#include <gst/pbutils/pbutils.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QSpinBox>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "app/ExportRunner.h"
#include "app/ExportVideoDialog.h"
#include "codecs/BmpPicture.h"
#include "codecs/JpegPicture.h"
#include "core/Error.h"
#include "export/ExportEngine.h"
#include "export/MusicTrack.h"
#include "export/VideoEncoder.h"
#include "pack/TemporaryFolder.h"
#include "platform/Dialogs.h"
#include "raster/Shapes.h"

namespace {

namespace fs = std::filesystem;

// A 16-bit mono WAV file of a 440 Hz tone.
std::string ToneWav(int rate, double seconds) {
    // The sample count truncates toward zero: 22050 Hz for 0.5 s gives 11025 samples, each two
    // bytes in the data chunk.
    const uint32_t samples = uint32_t(rate * seconds);
    std::string bytes;
    auto put32 = [&](uint32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](uint16_t v) { bytes.append(reinterpret_cast<const char*>(&v), 2); };
    bytes += "RIFF";
    // The RIFF size counts everything after this field: 4 bytes of "WAVE", 24 of the fmt chunk and
    // 8 of the data chunk header make 36, plus the data; 11025 samples give 22086.
    put32(36 + samples * 2);
    bytes += "WAVEfmt ";
    // The fmt chunk is 16 bytes: format 1 (PCM), one channel, the rate, bytes per second (rate × 2
    // for mono 16-bit), block align 2 and 16 bits per sample.
    put32(16);
    put16(1);
    put16(1);
    put32(uint32_t(rate));
    put32(uint32_t(rate) * 2);
    put16(2);
    put16(16);
    bytes += "data";
    put32(samples * 2);
    // The amplitude of 8000 sits well above the 4000 the music test asks of its loud stretches.
    for (uint32_t i = 0; i < samples; ++i)
        put16(uint16_t(int16_t(8000 * std::sin(i * 2 * M_PI * 440 / rate))));
    return bytes;
}

// A small picture with a diagonal and a disc, so every effect shows its pattern.
std::string Picture(raster::Rgb back, raster::Rgb front) {
    // Back colour with a filled ellipse in front, written as BMP bytes so the fixture can store it
    // as a picture file.
    raster::Bitmap bitmap(64, 48, raster::PixelFormat::Bits24);
    bitmap.Fill(back);
    raster::FillEllipse(bitmap, {10, 6, 50, 42}, front);
    return codecs::WriteBmp(bitmap);
}

class TinyShow : public testing::Test {
protected:
    void SetUp() override {
        // Three distinct pictures, so neighbouring frames differ and transitions between them
        // change the checksums.
        m_show.Pictures = {m_folder.WriteFile("red.bmp", Picture(0xC03020, 0xF0E040)),
                           m_folder.WriteFile("blue.bmp", Picture(0x2040C0, 0xE0E0E0)),
                           m_folder.WriteFile("green.bmp", Picture(0x20A040, 0x101010))};
        // Masked effects (reseeded per run), a wipe (band mask from the generator), blocks
        // (random order) and the untimed blend.
        m_show.EffectSet = {"0", "1", "5", "12", "20"};
        // Start from the default settings, then override only the slots these tests rely on.
        m_show.Settings.WriteStartDefaults();
        m_show.Settings.SetSlot(settings::kAdvanceSlot, "1");
        m_show.Settings.SetSlot(settings::kCaptionSlot, "clNavy");
        m_show.Settings.SetSlot(settings::kShadowSlot, "Shadow");
        // A tiny 160 × 90 frame at 10 fps keeps each render short; the fixed seed is what lets two
        // renders be compared frame by frame.
        m_options.Width = 160;
        m_options.Height = 90;
        m_options.Fps = 10;
        m_options.Seed = 1234;
    }

    // Export targets go into the same temporary folder as the pictures, which the cancel tests
    // later list.
    std::string Target(const std::string& name) const {
        return (fs::path(m_folder.Path()) / name).string();
    }

    // gtest builds a new fixture for each test, so each test gets its own folder, show and
    // options.
    pack::TemporaryFolder m_folder;
    video::ShowToExport m_show;
    video::ExportOptions m_options;
};

// Keeps a checksum of every frame, as the encoder would receive them.
class ChecksumSink : public video::FrameSink {
public:
    // 64-bit FNV-1a over every byte of the frame, including any row padding.
    void Frame(const raster::Bitmap& frame, bool repeat) override {
        uint64_t hash = 1469598103934665603ull;
        for (size_t i = 0; i < frame.SizeBytes(); ++i)
            hash = (hash ^ frame.Bits()[i]) * 1099511628211ull;
        // A frame flagged as a repeat must hash the same as the frame sent just before it.
        if (repeat) {
            EXPECT_EQ(hash, Sums.back()) << "a repeated frame must be the same frame";
        }
        Sums.push_back(hash);
    }
    std::vector<uint64_t> Sums;
};

// Plans the show, renders it into a checksum sink and expects exactly one checksum per timeline
// frame.
std::vector<uint64_t> Render(const video::ShowToExport& show, const video::ExportOptions& options) {
    const video::ExportPlan plan = video::PlanExport(show, options, {});
    ChecksumSink sink;
    video::RenderShow(show, options, plan, sink, {});
    EXPECT_EQ(int64_t(sink.Sums.size()), plan.Timeline.TotalFrames);
    return sink.Sums;
}

TEST_F(TinyShow, TheSameSeedGivesTheSameFramesOnAnyThread) {
    // Block effects: their orders and random sub-styles come from the generator they reseed
    // at the start of every run.
    m_show.EffectSet = {"1", "4"};
    // The rest of the test reuses these checksums, so this render's effect set stays fixed.
    const std::vector<uint64_t> first = Render(m_show, m_options);
    // Another thread has its own generator: the render must not depend on what ran before.
    std::vector<uint64_t> second;
    // Joined at once, so `second` is filled before the comparison.
    std::thread([&] { second = Render(m_show, m_options); }).join();
    EXPECT_EQ(first, second);

    // The transitions animate: within the first transition the frames change.
    const video::ExportPlan plan = video::PlanExport(m_show, m_options, {});
    // Step 1 is the second picture, the first step with a transition; `at` throws if the plan has
    // fewer steps.
    const video::TimelineStep& step = plan.Timeline.Steps.at(1);
    ASSERT_GT(step.TransitionFrames, 2);
    // Frames from Start up to StillStart are the transition; more than two distinct checksums show
    // it moves rather than jumping.
    std::set<uint64_t> during(first.begin() + step.Start, first.begin() + step.StillStart());
    EXPECT_GT(during.size(), 2u);
    // And the still time is one frame, sent again and again.
    std::set<uint64_t> still(first.begin() + step.StillStart(), first.begin() + step.End());
    EXPECT_EQ(still.size(), 1u);
}

TEST_F(TinyShow, AnUnreadablePictureIsSkippedWithOneWarning) {
    // Four bytes cannot be read as a BMP; inserting it second shifts blue to third place in the
    // list.
    m_show.Pictures.insert(m_show.Pictures.begin() + 1, m_folder.WriteFile("broken.bmp", "BMno"));
    std::vector<std::string> warnings;
    video::ExportObserver observer;
    observer.Warning = [&](const std::string& text) { warnings.push_back(text); };
    const video::ExportPlan plan = video::PlanExport(m_show, m_options, observer);
    // One warning names the skipped file, and the plan keeps only the three good pictures.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("broken.bmp"), std::string::npos);
    ASSERT_EQ(plan.Timeline.Steps.size(), 3u);
    // The caption number keeps the picture's place in the list as given: blue is third, counting
    // the skipped one.
    EXPECT_EQ(plan.Timeline.Steps[1].Caption, "3. blue.bmp");
}

// A picture whose header reads but whose data is cut short is only found out while rendering:
// the picture before stays on screen, caption and all, for the damaged one's time.
TEST_F(TinyShow, APictureDamagedPastItsHeaderLeavesThePictureBeforeOnScreen) {
    // A varied colour pattern compresses poorly, so the JPEG has plenty of scan data to cut into.
    raster::Bitmap noise(64, 48, raster::PixelFormat::Bits24);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            noise.SetPixel(x, y, raster::Rgb((x * 7919 + y * 104729) * 31));
    std::string jpeg = codecs::EncodeJpeg(noise, 90);
    // Keeping the first three quarters leaves the header readable but the picture data short.
    jpeg.resize(jpeg.size() * 3 / 4);
    m_show.Pictures.insert(m_show.Pictures.begin() + 1, m_folder.WriteFile("cut.jpg", jpeg));
    std::vector<std::string> warnings;
    video::ExportObserver observer;
    observer.Warning = [&](const std::string& text) { warnings.push_back(text); };
    const video::ExportPlan plan = video::PlanExport(m_show, m_options, observer);
    // Planning reads only headers, so the cut picture passes unnoticed and keeps its step: four in
    // all.
    EXPECT_TRUE(warnings.empty());
    ASSERT_EQ(plan.Timeline.Steps.size(), 4u);

    ChecksumSink sink;
    video::RenderShow(m_show, m_options, plan, sink, observer);
    // The damage shows up only while rendering, as one warning naming the file.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("cut.jpg"), std::string::npos);
    const video::TimelineStep& cut = plan.Timeline.Steps[1];
    ASSERT_EQ(int64_t(sink.Sums.size()), plan.Timeline.TotalFrames);
    // Every frame of the damaged step repeats the last frame before it, so the previous picture
    // and caption stay on screen.
    for (int64_t f = cut.Start; f < cut.End(); ++f)
        EXPECT_EQ(sink.Sums[size_t(f)], sink.Sums[size_t(cut.Start - 1)]) << "frame " << f;
}

// "RepeatMusic" plays the list again to fill the video; "NoRepeat" plays it once, then
// silence. Loudness is looked at in the first file's time and after it has ended.
TEST_F(TinyShow, MusicRepeatsToFillTheVideoOrPlaysOnceThenSilence) {
    // A single half-second tone, so 0.6–0.9 s falls in a second play only when the list repeats.
    const core::StringList music = {m_folder.WriteFile("tone.wav", ToneWav(22050, 0.5))};
    const video::ExportObserver observer;
    for (bool repeat : {true, false}) {
        SCOPED_TRACE(repeat ? "RepeatMusic" : "NoRepeat");
        // Three seconds of frames; Read counts frames, while the buffer holds kAudioChannels
        // interleaved samples per frame.
        const int64_t total = 3 * video::kAudioRate;
        video::MusicTrack track(music, repeat, total, observer);
        ASSERT_TRUE(track.Playable());
        std::vector<int16_t> samples(size_t(total) * video::kAudioChannels);
        ASSERT_EQ(track.Read(samples.data(), size_t(total)), size_t(total));
        // Seconds are turned into interleaved sample indexes; for example 0.1 s at rate R with two
        // channels starts at index 0.2 R.
        auto loudest = [&](double from, double to) {
            int peak = 0;
            for (auto i = size_t(from * video::kAudioRate * video::kAudioChannels);
                 i < size_t(to * video::kAudioRate * video::kAudioChannels); ++i)
                peak = std::max(peak, std::abs(int(samples[i])));
            return peak;
        };
        EXPECT_GT(loudest(0.1, 0.4), 4000);
        if (repeat) {
            EXPECT_GT(loudest(0.6, 0.9), 4000);
        } else {
            // Playing once, everything after the tone ends, up to the full 3 s, must be exact
            // silence.
            EXPECT_EQ(loudest(0.6, 3.0), 0);
        }
    }
}

// What the discoverer reports about a file; FpsDen starts at 1 so an unset rate still reads as 0
// fps.
struct Probe {
    std::string VideoCodec;
    int Width = 0, Height = 0, FpsNum = 0, FpsDen = 1, AudioStreams = 0;
    double Seconds = 0;
};

Probe Discover(const std::string& path) {
    Probe probe;
    GError* error = nullptr;
    // The discoverer waits up to 20 seconds per file; a failure to create one fails the test and
    // returns an empty probe.
    GstDiscoverer* discoverer = gst_discoverer_new(20 * GST_SECOND, &error);
    EXPECT_TRUE(discoverer);
    if (!discoverer) return probe;
    gchar* uri = gst_filename_to_uri(path.c_str(), nullptr);
    GstDiscovererInfo* info = gst_discoverer_discover_uri(discoverer, uri, &error);
    g_free(uri);
    // A discovery error is reported as a test failure, but any partial info is still read below.
    if (error) {
        ADD_FAILURE() << error->message;
        g_error_free(error);
    }
    if (info) {
        probe.Seconds = double(gst_discoverer_info_get_duration(info)) / GST_SECOND;
        GList* videos = gst_discoverer_info_get_video_streams(info);
        if (videos) {
            // Only the first video stream is looked at; its caps name gives the codec, e.g.
            // "video/x-h264".
            auto* v = GST_DISCOVERER_VIDEO_INFO(videos->data);
            probe.Width = int(gst_discoverer_video_info_get_width(v));
            probe.Height = int(gst_discoverer_video_info_get_height(v));
            probe.FpsNum = int(gst_discoverer_video_info_get_framerate_num(v));
            probe.FpsDen = int(gst_discoverer_video_info_get_framerate_denom(v));
            GstCaps* caps = gst_discoverer_stream_info_get_caps(GST_DISCOVERER_STREAM_INFO(v));
            probe.VideoCodec = gst_structure_get_name(gst_caps_get_structure(caps, 0));
            gst_caps_unref(caps);
        }
        gst_discoverer_stream_info_list_free(videos);
        GList* audios = gst_discoverer_info_get_audio_streams(info);
        // Only the number of audio streams matters: one when music was muxed, none otherwise.
        probe.AudioStreams = int(g_list_length(audios));
        gst_discoverer_stream_info_list_free(audios);
        gst_discoverer_info_unref(info);
    }
    g_object_unref(discoverer);
    return probe;
}

TEST_F(TinyShow, TheFileHasSoundExactlyWhenMusicIsOn) {
    // One picture with no effect keeps each export short; the music list holds one decodable WAV
    // and one file that is not sound at all.
    m_show.Pictures.resize(1);
    m_show.Settings.SetSlot(settings::kEffectModeSlot, "No effect");
    m_show.Music = {m_folder.WriteFile("tone.wav", ToneWav(22050, 0.5)),
                    m_folder.WriteFile("noise.mp3", "not a sound at all")};
    struct Run {
        const char* Mode;
        int AudioStreams;
    };
    for (const Run& run : {Run{"RepeatMusic", 1}, Run{"NoRepeat", 1}, Run{"No music", 0}}) {
        SCOPED_TRACE(run.Mode);
        m_show.Settings.SetSlot(settings::kMusicModeSlot, run.Mode);
        const std::string out = Target(std::string(run.Mode) + ".mp4");
        const video::ExportSummary summary = video::ExportVideo(m_show, m_options, out, {});
        const Probe probe = Discover(out);
        EXPECT_EQ(probe.VideoCodec, "video/x-h264");
        EXPECT_EQ(probe.Width, 160);
        EXPECT_EQ(probe.Height, 90);
        // Comparing num to 10 × den accepts any equal fraction, such as 10/1 or 20/2.
        EXPECT_EQ(probe.FpsNum, 10 * probe.FpsDen);
        // The file's length must match the planned timeline within a tenth of a second.
        EXPECT_NEAR(probe.Seconds, summary.Timeline.Seconds(), 0.1);
        EXPECT_EQ(probe.AudioStreams, run.AudioStreams);
        EXPECT_EQ(summary.Audio, run.AudioStreams == 1);
    }
    // Music on, but nothing decodes: a silent video, said so.
    m_show.Settings.SetSlot(settings::kMusicModeSlot, "RepeatMusic");
    // Only the undecodable file is left, so music mode is on but nothing can play.
    m_show.Music = {m_show.Music[1]};
    std::vector<std::string> warnings;
    video::ExportObserver observer;
    observer.Warning = [&](const std::string& text) { warnings.push_back(text); };
    const std::string out = Target("undecodable.mp4");
    video::ExportVideo(m_show, m_options, out, observer);
    EXPECT_EQ(Discover(out).AudioStreams, 0);
    // Two warnings: one for the file that failed to decode and one for having no sound at all.
    EXPECT_EQ(warnings.size(), 2u);  // the file skipped, and no sound at all
}

// A file already at the target lets the test check that a cancelled export keeps it untouched.
TEST_F(TinyShow, CancelOrFailureLeavesNoFileAndKeepsTheOldOne) {
    const std::string out = Target("show.mp4");
    { std::ofstream(out) << "the previous export"; }
    std::atomic<bool> cancel{false};
    video::ExportObserver observer;
    observer.Cancel = &cancel;
    observer.Progress = [&](int64_t done, int64_t) {
        // Cancelling once three frames are done stops the export midway, after the encoder has
        // started.
        if (done == 3) cancel = true;
    };
    EXPECT_THROW(video::ExportVideo(m_show, m_options, out, observer), video::ExportCancelled);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(m_folder.Path()))
        if (entry.path().extension() != ".bmp") left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"show.mp4"});
    std::ifstream in(out);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "the previous export");

    // A folder that does not exist: a clear error before any work, and no file.
    const std::string nowhere = Target("missing/show.mp4");
    try {
        video::ExportVideo(m_show, m_options, nowhere, {});
        ADD_FAILURE() << "no error";
    } catch (const core::Error& e) {
        EXPECT_NE(std::string(e.what()).find(nowhere), std::string::npos) << e.what();
    }
}

// The editor's worker: results come back on the GUI thread, and Cancel leaves no file.
TEST_F(TinyShow, TheEditorsRunnerReportsOnTheGuiThreadAndCancelsCleanly) {
    struct Outcome {
        bool Ok = false, Cancelled = false, OnGuiThread = false;
        QString Message;
        int Progress = 0;
    };
    // Each run uses a new runner and its own event loop; the loop ends on Finished or after a
    // 60-second guard.
    auto run = [&](const std::string& name, bool cancelAtOnce) {
        app::ExportRunner runner;
        Outcome outcome;
        QEventLoop loop;
        QObject::connect(&runner, &app::ExportRunner::Progress,
                         [&](int percent, const QString&) { outcome.Progress = percent; });
        QObject::connect(&runner, &app::ExportRunner::Finished,
                         [&](bool ok, bool cancelled, const QString& message) {
                             // Progress is kept from the last Progress signal, since Finished
                             // carries none.
                             outcome = {ok, cancelled, QThread::currentThread() == qApp->thread(),
                                        message, outcome.Progress};
                             loop.quit();
                         });
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        EXPECT_TRUE(runner.Start(m_show, m_options, QString::fromStdString(Target(name))));
        // A second Start while the first export is running must be refused.
        EXPECT_FALSE(runner.Start(m_show, m_options, QString::fromStdString(Target(name))));
        if (cancelAtOnce) runner.Cancel();
        loop.exec();
        return outcome;
    };
    const Outcome done = run("done.mp4", false);
    EXPECT_TRUE(done.Ok) << done.Message.toStdString();
    EXPECT_TRUE(done.OnGuiThread);
    EXPECT_EQ(done.Progress, 100);
    EXPECT_TRUE(fs::exists(Target("done.mp4")));

    const Outcome cancelled = run("cancelled.mp4", true);
    EXPECT_TRUE(cancelled.Cancelled);
    EXPECT_FALSE(cancelled.Ok);
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(m_folder.Path())) ++files;
    // The cancelled export left nothing behind: only the pictures and done.mp4 are in the folder.
    EXPECT_EQ(files, m_show.Pictures.size() + 1);  // the pictures and done.mp4
}

TEST(ExportVideoDialog, NamesTheFileMp4AndReadsTheChosenFormat) {
    platform::QtDialogs dialogs;
    app::ExportVideoDialog dialog(dialogs, QSize(1366, 768));
    // Surrounding spaces are trimmed and ".mp4" appended; an existing ".MP4" stays as typed.
    dialog.FileEdit()->setText(" /videos/holiday ");
    EXPECT_EQ(dialog.Current().Target, "/videos/holiday.mp4");
    dialog.FileEdit()->setText("/videos/holiday.MP4");
    EXPECT_EQ(dialog.Current().Target, "/videos/holiday.MP4");
    // Default 1920 x 1080 at 30; the screen's size is offered, made even.
    EXPECT_EQ(dialog.Current().Options.Width, 1920);
    EXPECT_EQ(dialog.Current().Options.Fps, 30);
    // The last size entry is the screen size passed in; 1366 × 768 is already even, so it comes
    // back unchanged.
    dialog.SizeBox()->setCurrentIndex(dialog.SizeBox()->count() - 1);
    EXPECT_EQ(dialog.Current().Options.Width, 1366);
    EXPECT_EQ(dialog.Current().Options.Height, 768);
    // Seconds per picture only for a show stepped by hand, 5 unless chosen.
    EXPECT_FALSE(dialog.SecondsBox()->isEnabled());
    dialog.SetManualShow(true);
    EXPECT_TRUE(dialog.SecondsBox()->isEnabled());
    EXPECT_EQ(dialog.Current().Options.ManualSeconds, 5);
    dialog.SecondsBox()->setValue(8);
    EXPECT_EQ(dialog.Current().Options.ManualSeconds, 8);
}

}  // namespace
