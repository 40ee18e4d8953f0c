/*
 * Runs one transition effect from the show's list headless, going from one picture to another, and
 * prints what it did and how long it took. Render reads its options and looks the effect up by
 * name, alias or index. It then loads the effect list so the effect object exists, and fits both
 * pictures into frames of the requested size. Each pass prepares the effect on a HeadlessControl
 * that shows FROM, switches the look to TO and executes. The control's frame callback advances a
 * manual clock and passes each frame to an optional sink. With --frames, a counting pass runs
 * before the pass that writes.
 */
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "cli/Commands.h"
#include "codecs/BmpPicture.h"
#include "codecs/JpegPicture.h"
#include "codecs/Picture.h"
#include "core/Rounding.h"
#include "core/StringList.h"
#include "transitions/EffectTable.h"
#include "transitions/HeadlessControl.h"
#include "transitions/TimeSource.h"
#include "transitions/TimedTransitionEffect.h"

namespace cli {

namespace {

// The picture scaled to fit the frame, aspect kept, centred on black.
raster::Bitmap FitPicture(const std::string& path, int width, int height) {
    auto picture = codecs::LoadPicture(path);
    if (auto* jpeg = dynamic_cast<codecs::JpegPicture*>(picture.get())) jpeg->DecodeNow();
    raster::Bitmap frame(width, height, raster::PixelFormat::Bits32);
    double pw = picture->Width(), ph = picture->Height();
    // A picture that reports no size leaves the frame all black.
    if (pw <= 0 || ph <= 0) return frame;
    // For a 1920x1080 frame and a 4000x3000 picture, the scale is min(0.48, 0.36) = 0.36, giving
    // 1440x1080 placed at x = 240, y = 0.
    double scale = std::min(width / pw, height / ph);
    // The max keeps a very thin picture at least one pixel wide or high.
    int w = std::max(1, int(core::RoundHalfEven(pw * scale)));
    int h = std::max(1, int(core::RoundHalfEven(ph * scale)));
    picture->Draw(frame, core::Rect::FromSize((width - w) / 2, (height - h) / 2, w, h));
    return frame;
}

void ParseSize(const std::string& text, int& width, int& height) {
    size_t x = text.find('x');
    try {
        // A missing 'x' is thrown as invalid_argument so that it ends in the same message as the
        // std::stoi failures (invalid_argument or out_of_range, both logic_error).
        if (x == std::string::npos) throw std::invalid_argument("");
        width = std::stoi(text.substr(0, x));
        height = std::stoi(text.substr(x + 1));
    } catch (const std::logic_error&) {
        throw std::runtime_error("--size takes WIDTHxHEIGHT, not \"" + text + "\"");
    }
    // Zero is refused here, so a width of 0 in Render can only mean that --size was not given.
    if (width < 1 || height < 1 || width > 16384 || height > 16384)
        throw std::runtime_error("--size must be between 1x1 and 16384x16384");
}

}  // namespace

// Frames for disk are paced as a 60 frames-per-second sequence.
constexpr double kFrameMs = 1000.0 / 60.0;
// Beyond this, render says how much it is about to write.
constexpr uint64_t kLargeOutputBytes = 100ull * 1024 * 1024;

int Render(const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    std::string framesDir;
    int every = 1;
    int width = 0, height = 0;
    std::optional<int> milliseconds;
    for (size_t i = 0; i < args.size(); ++i) {
        // Moves i onto the option's value so the loop does not also take it as a positional
        // argument; an option at the very end throws instead.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::runtime_error(args[i] + " needs a value");
            return args[++i];
        };
        if (args[i] == "--size") {
            ParseSize(value(), width, height);
        } else if (args[i] == "--frames") {
            framesDir = value();
        } else if (args[i] == "--every") {
            const std::string& text = value();
            try {
                every = std::stoi(text);
            } catch (const std::logic_error&) {
                // A value that is not a number is set to 0 so that it falls into the same error as
                // values below 1.
                every = 0;
            }
            if (every < 1)
                throw std::runtime_error("--every takes a whole number from 1, not \"" + text +
                                         "\"");
        } else if (args[i] == "--ms") {
            const std::string& text = value();
            try {
                milliseconds = std::stoi(text);
            } catch (const std::logic_error&) {
                throw std::runtime_error("--ms takes a whole number of milliseconds, not \"" +
                                         text + "\"");
            }
        } else {
            positional.push_back(args[i]);
        }
    }
    // Width is still 0 only when --size never appeared.
    if (positional.size() != 3 || width == 0)
        throw std::runtime_error("render needs EFFECT FROM TO --size WxH");

    // A negative index means the name, alias or index matched nothing.
    int index = transitions::FindShowEffect(positional[0]);
    if (index < 0) {
        std::string names;
        for (const transitions::StoredEffect& e : transitions::ShowEffectTable())
            names += "\n  " + e.Name + "  " + transitions::EffectAlias(e);
        throw std::runtime_error("There is no effect \"" + positional[0] +
                                 "\" in the show's effect list. Its effects, by name and "
                                 "alias (or index 0 to 21):" +
                                 names);
    }
    // Classes are registered before LoadEffectList, which builds the effects from the stored
    // table.
    transitions::RegisterAllEffectClasses();
    transitions::TransitionList list;
    transitions::LoadEffectList(list, transitions::ShowEffectTable());
    transitions::TransitionEffect* effect = list.Transitions(index);
    // A null effect here means the list entry exists but its class produced no object.
    if (!effect)
        throw std::runtime_error("The effect " + list.NameAt(index) + " (" +
                                 list.ClassNameAt(index) + ") is not available yet.");
    // Without --ms, the effect keeps the duration it was loaded with.
    if (milliseconds) effect->Milliseconds = *milliseconds;

    const raster::Bitmap from = FitPicture(positional[1], width, height);
    const raster::Bitmap to = FitPicture(positional[2], width, height);

    // Frames written to disk are paced by a virtual clock at a fixed frame rate, so the
    // writing does not make the effect skip steps, and a first pass that only counts gives
    // the number the second will write.
    transitions::ManualTimeSource clock;
    // Without --frames, the effect keeps its default time source; clock is still advanced but
    // nothing reads it.
    if (!framesDir.empty()) effect->SetTimeSource(clock);

    // The pass is what the effect paces to Milliseconds: from its start event to its end
    // event, after the new look has been captured.
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    // These all start at the epoch. A pass whose end event never fires leaves passEnd not after
    // passStart, and the pass line is skipped.
    Clock::time_point passStart{}, passEnd{}, start{}, prepared{}, end{};
    effect->OnStartTransition = [&](transitions::TransitionEffect&) { passStart = Clock::now(); };
    effect->OnEndTransition = [&](transitions::TransitionEffect&) { passEnd = Clock::now(); };
    // start, prepared and end are overwritten on every call, so with --frames the printed timings
    // belong to the writing pass.
    auto runPass = [&](transitions::HeadlessControl::FrameSink onFrame) {
        transitions::HeadlessControl control(width, height);
        // The control shows FROM while Prepare captures the old look, then TO before Execute.
        control.Look = from;
        control.OnFrame = [&](const raster::Bitmap& canvas, const core::Rect& rect) {
            // Each flushed frame moves virtual time on by one 60 fps frame, about 16.67 ms.
            clock.Advance(kFrameMs);
            if (onFrame) onFrame(canvas, rect);
        };
        start = Clock::now();
        if (!effect->Prepare(control, {0, 0, width, height}))
            throw std::runtime_error("The effect could not be prepared.");
        prepared = Clock::now();
        control.Look = to;
        effect->Execute();
        effect->Unprepare();
        end = Clock::now();
        return control.FramesFlushed();
    };

    int frames = 0, written = 0;
    if (framesDir.empty()) {
        frames = runPass({});
    } else {
        const int counted = runPass({});
        // Ceiling division: 100 counted frames with --every 3 gives 34 written frames (0, 3, ...,
        // 99).
        const int toWrite = (counted + every - 1) / every;
        // Every canvas is width x height, so encoding FROM once gives the size of each frame file.
        const uint64_t frameBytes = codecs::WriteBmp(from).size();
        const uint64_t totalBytes = uint64_t(toWrite) * frameBytes;
        // This is only a notice; rendering goes on.
        if (totalBytes > kLargeOutputBytes)
            std::fprintf(stderr,
                         "pictavo-cli: render writes %d frames of %llu bytes, %llu bytes in all "
                         "(%.1f MB), into %s; --every N writes every Nth frame\n",
                         toWrite, (unsigned long long)frameBytes, (unsigned long long)totalBytes,
                         double(totalBytes) / (1024.0 * 1024.0), framesDir.c_str());
        std::filesystem::create_directories(framesDir);
        int seen = 0;
        frames = runPass([&](const raster::Bitmap& canvas, const core::Rect&) {
            // seen counts every flushed frame, and only frames 0, every, 2*every and so on are
            // written.
            if (seen++ % every != 0) return;
            char name[32];
            // Files are numbered from 1 with five digits, e.g. frame_00001.bmp.
            std::snprintf(name, sizeof name, "frame_%05d.bmp", ++written);
            core::WriteFileAtomically((std::filesystem::path(framesDir) / name).string(),
                                      codecs::WriteBmp(canvas));
        });
    }
    // Measures the whole last pass, including Prepare and Unprepare.
    double elapsed = ms(start, end);

    int steps = 0;
    // Only timed effects count their steps; the others report 0.
    if (auto* timed = dynamic_cast<transitions::TimedTransitionEffect*>(effect))
        steps = timed->StepsDrawn();
    std::printf("effect: %s (%s)\nframes: %d\nsteps: %d\nelapsed ms: %.1f\n",
                list.NameAt(index).c_str(), effect->GetDescription().c_str(), frames, steps,
                elapsed);
    if (!framesDir.empty()) std::printf("frames written: %d\n", written);
    std::printf("prepare ms: %.1f\n", ms(start, prepared));
    if (passEnd > passStart) std::printf("pass ms: %.1f\n", ms(passStart, passEnd));
    return 0;
}

}  // namespace cli
