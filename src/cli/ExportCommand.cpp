/*
 * Parses the export command's options into video::ExportOptions, reads the project, then either
 * prints the planned timeline or renders and encodes the show into the output file. A headless Qt
 * GUI application is created only when the show has a caption, because captions are painted with
 * Qt fonts. SIGINT and SIGTERM set a flag that the export polls through the observer, so an
 * interrupted export stops and answers 130. Progress is redrawn in place only when standard output
 * is a terminal.
 */
#include <unistd.h>

#include <QGuiApplication>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "cli/Commands.h"
#include "export/ExportProgress.h"
#include "export/VideoEncoder.h"
#include "export/qt/QtCaptionPainter.h"
#include "transitions/DisplayFormat.h"

namespace cli {

namespace {

// Written by the signal handler and read by the export through observer.Cancel; it is cleared
// before the handlers are installed.
std::atomic<bool> g_cancel{false};

extern "C" void StopExport(int) {
    g_cancel = true;
}

// Accepts only text that std::stoi consumes to its end and whose value lies within [low, high].
// For example, "12x" fails because used is 2, not 3. Both stoi failures (invalid_argument,
// out_of_range) derive from logic_error and end in the same message.
int WholeNumber(const std::string& option, const std::string& text, int low, int high) {
    try {
        size_t used = 0;
        int value = std::stoi(text, &used);
        if (used == text.size() && value >= low && value <= high) return value;
    } catch (const std::logic_error&) {
    }
    throw std::runtime_error(option + " takes a whole number from " + std::to_string(low) + " to " +
                             std::to_string(high) + ", not \"" + text + "\"");
}

// Splits at the first 'x': "1920x1080" gives 1920 by 1080, while "1920x1080x2" fails because
// "1080x2" is not a whole number.
void ParseFrameSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string::npos)
        throw std::runtime_error("--size takes WIDTHxHEIGHT, not \"" + text + "\"");
    width = WholeNumber("--size", text.substr(0, x), 16, 7680);
    height = WholeNumber("--size", text.substr(x + 1), 16, 4320);
    // yuv420p halves both directions.
    if (width % 2 || height % 2)
        throw std::runtime_error("--size needs an even width and height, not \"" + text + "\"");
}

}  // namespace

int Export(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    video::ExportOptions options;
    bool printTimeline = false;
    for (size_t i = 0; i < args.size(); ++i) {
        // Takes the option's value by advancing i, so the loop does not read it again as a file.
        // An option given last throws instead.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::runtime_error(args[i] + " needs a value");
            return args[++i];
        };
        if (args[i] == "--size") {
            ParseFrameSize(value(), options.Width, options.Height);
        } else if (args[i] == "--fps") {
            options.Fps = WholeNumber("--fps", value(), 1, 120);
        } else if (args[i] == "--seconds") {
            options.ManualSeconds = WholeNumber("--seconds", value(), 1, 3600);
        } else if (args[i] == "--seed") {
            const std::string& text = value();
            try {
                size_t used = 0;
                unsigned long long seed = std::stoull(text, &used);
                // std::stoull negates a leading minus rather than failing, so the first character
                // is checked as well. The upper bound keeps the value within 32 bits. The
                // invalid_argument thrown here reaches the same catch as stoull's own errors.
                if (used != text.size() || seed > 0xFFFFFFFFull || text[0] == '-')
                    throw std::invalid_argument("");
                options.Seed = uint32_t(seed);
            } catch (const std::logic_error&) {
                throw std::runtime_error(
                    "--seed takes a whole number from 0 to 4294967295, "
                    "not \"" +
                    text + "\"");
            }
        } else if (args[i] == "--quality") {
            const std::string& text = value();
            if (text == "draft")
                options.Quality = video::Quality::Draft;
            else if (text == "normal")
                options.Quality = video::Quality::Normal;
            else if (text == "high")
                options.Quality = video::Quality::High;
            else
                throw std::runtime_error("--quality takes draft, normal or high, not \"" + text +
                                         "\"");
        } else if (args[i] == "--timeline") {
            printTimeline = true;
        } else if (args[i].starts_with("--")) {
            throw std::runtime_error("export does not know the option " + args[i]);
        } else {
            files.push_back(args[i]);
        }
    }
    // The first positional argument is the project and the second is the output file.
    if (files.size() != 2) throw std::runtime_error("export needs PROJECT.orv and OUT.mp4");

    video::ShowToExport show;
    project::ReadProjectFile(files[0], show.Settings, show.Pictures, show.EffectSet, show.Music);

    // The caption's text is drawn with Qt's fonts, which need a GUI application; a headless
    // one does, so the command works without a display.
    std::unique_ptr<QGuiApplication> gui;
    video::CaptionPainter painter;
    if (show.Settings.CaptionOn()) {
        // A platform the user has already chosen is kept.
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // These are static because QGuiApplication keeps references to argc and argv for as long
        // as it lives.
        static int argc = 1;
        static char name[] = "pictavo-cli";
        static char* argv[] = {name, nullptr};
        gui = std::make_unique<QGuiApplication>(argc, argv);
        painter = video::QtCaptionPainter();
    }
    // The GUI program probes the display for this format; the command has no display, so it fixes
    // the format at 32 bits.
    transitions::SetDisplayPixelFormat(raster::PixelFormat::Bits32);

    const bool terminal = isatty(STDOUT_FILENO);
    g_cancel = false;
    std::signal(SIGINT, StopExport);
    std::signal(SIGTERM, StopExport);
    video::ExportObserver observer;
    observer.Cancel = &g_cancel;
    // Flushes stdout and clears the progress line before writing to stderr, so the warning does
    // not land in the middle of a progress line.
    observer.Warning = [&](const std::string& text) {
        if (terminal) std::fputs("\r\033[K", stdout);
        std::fflush(stdout);
        std::fprintf(stderr, "pictavo-cli: warning: %s\n", text.c_str());
    };
    video::ProgressMeter meter(std::chrono::milliseconds(250));
    if (terminal) {
        observer.Progress = [&](int64_t done, int64_t total) {
            // When the meter gives no reading, the line already shown stays as it is.
            const std::optional<video::ProgressReading> reading = meter.Read(done, total);
            if (!reading) return;
            std::printf("\r\033[K%3d%%  %.1f frames/s  %s left", reading->Percent,
                        reading->FramesPerSecond, video::ClockText(reading->SecondsLeft).c_str());
            std::fflush(stdout);
        };
    }

    // Returns before ExportVideo, so the output file is never written in this mode.
    if (printTimeline) {
        // The plan alone, for comparing the video with other tools: one line per picture.
        const video::ExportPlan plan = video::PlanExport(show, options, observer);
        for (const video::TimelineStep& step : plan.Timeline.Steps)
            std::printf("picture %d effect %d start %lld transition %lld still %lld\n",
                        step.Picture, step.Effect, static_cast<long long>(step.Start),
                        static_cast<long long>(step.TransitionFrames),
                        static_cast<long long>(step.StillFrames));
        std::printf("frames %lld\n", static_cast<long long>(plan.Timeline.TotalFrames));
        return 0;
    }

    video::ExportSummary summary;
    try {
        summary = video::ExportVideo(show, options, files[1], observer, painter);
    } catch (const video::ExportCancelled&) {
        if (terminal) std::fputs("\n", stdout);
        std::fprintf(stderr, "pictavo-cli: export cancelled, %s not written\n", files[1].c_str());
        // 130 is the shell's code for a process ended by SIGINT (128 + 2).
        return 130;
    }
    if (terminal) std::fputs("\n", stdout);
    const video::Timeline& timeline = summary.Timeline;
    // The video-per-wall-second ratio is guarded, so an export measured at zero seconds prints 0.
    std::printf(
        "exported %s: %.2f s, %dx%d, %d fps, %lld frames, %s, in %.1f s (%.2f s of video "
        "per second; decoding %.1f s, rendering %.1f s, encoding %.1f s)\n",
        files[1].c_str(), timeline.Seconds(), options.Width, options.Height, options.Fps,
        static_cast<long long>(timeline.TotalFrames), summary.Audio ? "with sound" : "no sound",
        summary.WallSeconds,
        summary.WallSeconds > 0 ? timeline.Seconds() / summary.WallSeconds : 0.0,
        summary.Times.Decoding, summary.Times.Rendering, summary.Times.Sending);
    return 0;
}

}  // namespace cli
