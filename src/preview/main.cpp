// pictavo-preview: shows picture FROM in a window, then runs one effect of the show's list
// to picture TO on it, the way the player does, and reports what reached the screen.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "codecs/Picture.h"
#include "core/Memory.h"
#include "preview/PictureView.h"
#include "transitions/EffectTable.h"
#include "transitions/qt/DisplayProbe.h"
#include "transitions/qt/QtControl.h"

namespace {

using namespace transitions;

// Writes to stderr. main calls it when no arguments are given (exit 2), on --help or -h as the
// first argument (exit 0), and after a parse error (exit 2).
void PrintUsage() {
    std::fputs(
        "usage: pictavo-preview EFFECT FROM TO [--size WxH] [--ms N]\n"
        "                       [--grab DIR --grab-every N] [--flush-bench N]\n"
        "  EFFECT        an effect of the show's list, by name (WipeDown), alias (wipe-down)\n"
        "                or index (11); pictavo-cli effects lists them\n"
        "  FROM, TO      pictures (BMP, JPEG, GIF); FROM is shown first, TO after the effect\n"
        "  --size WxH    window size (default 800x600)\n"
        "  --ms N        run the effect for N milliseconds instead of its stored duration\n"
        "  --grab DIR    save a PNG of the window as the screen shows it every N flushed\n"
        "                frames (--grab-every, default 1), and once after the effect\n"
        "  --flush-bench N  afterwards flush a full-window render window N times and print\n"
        "                the frames per second\n",
        stderr);
}

// Defaults hold when a flag is absent. An empty Milliseconds keeps the effect's stored duration,
// an empty GrabDir takes no screenshots, and a FlushBench of 0 skips the benchmark.
struct Options {
    std::string Effect, From, To;
    int Width = 800, Height = 600;
    std::optional<int> Milliseconds;
    std::string GrabDir;
    int GrabEvery = 1;
    int FlushBench = 0;
};

// Accepts only a non-negative whole number that spans the entire text. "12" gives 12. "12px" stops
// with used at 2 and is rejected, and "-3" fails the sign test. Text stoi cannot read throws
// inside stoi and is turned into the same invalid_argument, naming `what`.
int ParseCount(const std::string& text, const char* what) {
    size_t used = 0;
    // Starting at -1 rejects empty text: the failed stoi sets used to 0, which equals the size 0,
    // so only the value test catches it.
    int value = -1;
    try {
        value = std::stoi(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || value < 0)
        throw std::invalid_argument(std::string("bad ") + what + " \"" + text + "\"");
    return value;
}

// One pass over the arguments, so flags may sit anywhere among the positionals. A flag given twice
// keeps its last value.
Options ParseOptions(const std::vector<std::string>& args) {
    Options options;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Moves i past the flag's value, so the value is never taken as a positional. Throws when
        // the flag is the last argument.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument(arg + " needs a value");
            return args[++i];
        };
        if (arg == "--size") {
            const std::string& size = value();
            // Splits at the first 'x'. "1024x768" gives "1024" and "768". In "1024x" the empty
            // height is rejected, and in "10x20x30" the height "20x30" is rejected because stoi
            // stops after "20".
            size_t x = size.find('x');
            if (x == std::string::npos) throw std::invalid_argument("bad size \"" + size + "\"");
            options.Width = ParseCount(size.substr(0, x), "width");
            options.Height = ParseCount(size.substr(x + 1), "height");
            // ParseCount already refuses negatives but lets 0 through, so the lower bound of 1 is
            // checked here.
            if (options.Width < 1 || options.Height < 1 || options.Width > 16384 ||
                options.Height > 16384)
                throw std::invalid_argument("size out of range \"" + size + "\"");
        } else if (arg == "--ms") {
            options.Milliseconds = ParseCount(value(), "duration");
        } else if (arg == "--grab") {
            options.GrabDir = value();
        } else if (arg == "--grab-every") {
            options.GrabEvery = ParseCount(value(), "frame interval");
            // ParseCount allows 0, which would make the frames % GrabEvery test in RunEffect
            // divide by zero.
            if (options.GrabEvery < 1)
                throw std::invalid_argument("--grab-every must be 1 or more");
        } else if (arg == "--flush-bench") {
            options.FlushBench = ParseCount(value(), "frame count");
        } else if (arg.starts_with("--")) {
            throw std::invalid_argument("unknown option " + arg);
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 3) throw std::invalid_argument("EFFECT, FROM and TO are needed");
    options.Effect = positional[0];
    options.From = positional[1];
    options.To = positional[2];
    return options;
}

// Device, and any value outside the listed cases, falls through to "device".
const char* FormatName(raster::PixelFormat format) {
    switch (format) {
        case raster::PixelFormat::Bits1:
            return "1 bit";
        case raster::PixelFormat::Bits4:
            return "4 bits";
        case raster::PixelFormat::Bits8:
            return "8 bits (palette)";
        case raster::PixelFormat::Bits15:
            return "15 bits (5-5-5)";
        case raster::PixelFormat::Bits16:
            return "16 bits (5-6-5)";
        case raster::PixelFormat::Bits24:
            return "24 bits";
        case raster::PixelFormat::Bits32:
            return "32 bits";
        case raster::PixelFormat::Device:
            break;
    }
    return "device";
}

// The effect run, once the window shows the first picture. Answers the exit code.
int RunEffect(const Options& options, TransitionEffect& effect, QWidget& window,
              preview::PictureView& view, std::unique_ptr<codecs::Picture> to) {
    // The effect draws into the view through this control. OnFrame is how each frame that reaches
    // the window is counted.
    QtControl control(view);
    int frames = 0;
    int grabs = 0;
    // Uses the screen's grab of the window id, so it captures what the screen shows. A failed save
    // is reported but still counted in grabs.
    auto grab = [&](const QString& name) {
        QPixmap shot = window.screen()->grabWindow(window.winId());
        QString path = QDir(QString::fromStdString(options.GrabDir)).filePath(name);
        if (!shot.save(path, "PNG"))
            std::fprintf(stderr, "pictavo-preview: cannot write %s\n", qPrintable(path));
        ++grabs;
    };
    control.OnFrame = [&](const raster::Bitmap&, const core::Rect&) {
        ++frames;
        // With --grab-every 3, frames 3, 6 and 9 are saved as frame_00003.png, frame_00006.png and
        // frame_00009.png.
        if (!options.GrabDir.empty() && frames % options.GrabEvery == 0)
            grab(QString::asprintf("frame_%05d.png", frames));
    };
    const core::Rect all = control.ClientRect();
    // Prepare runs while the view still shows FROM, and the view takes TO only afterwards. The
    // chooser's preview uses the same order: prepare first, change the content, then execute.
    if (!effect.Prepare(control, all)) {
        std::fprintf(stderr, "pictavo-preview: the effect could not be prepared\n");
        return 1;
    }
    view.SetPicture(std::move(to));
    QElapsedTimer clock;
    clock.start();
    effect.Execute();
    // Times Execute alone, in milliseconds. For example, 60 frames in 1000 ms prints 60.0
    // frames/s, and the ms > 0 test keeps a zero duration from dividing.
    double ms = clock.nsecsElapsed() / 1e6;
    effect.Unprepare();
    std::printf("%s (%s): %d frames in %.1f ms (%.1f frames/s)%s\n", effect.Name.c_str(),
                effect.ClassName(), frames, ms, ms > 0 ? frames * 1000.0 / ms : 0.0,
                effect.Aborted() ? ", aborted" : "");
    if (!options.GrabDir.empty()) {
        // Lets the last paint reach the screen before final.png is grabbed.
        QCoreApplication::processEvents();
        grab(QStringLiteral("final.png"));
        std::printf("%d screenshots in %s\n", grabs, options.GrabDir.c_str());
    }

    if (options.FlushBench > 0) {
        // Cleared so the benchmark's flushes are neither counted nor grabbed.
        control.OnFrame = {};
        std::unique_ptr<RenderWindow> renderWindow = control.CreateRenderWindow(all);
        QElapsedTimer benchClock;
        benchClock.start();
        // Flushes the whole rectangle N times. For example, 100 flushes in 250 ms print 2.50 ms
        // per frame and 400 frames/s.
        for (int i = 0; i < options.FlushBench; ++i) renderWindow->Flush(all);
        double benchMs = benchClock.nsecsElapsed() / 1e6;
        std::printf(
            "full-frame flush %dx%d: %d frames in %.1f ms, %.2f ms per frame (%.0f frames/s)\n",
            all.Width(), all.Height(), options.FlushBench, benchMs, benchMs / options.FlushBench,
            options.FlushBench * 1000.0 / benchMs);
        // The render window is released before the paint timing starts.
        renderWindow.reset();
        // The capture each run makes of the new look: the control painted into a bitmap.
        raster::Bitmap look = MakeDisplayBitmap(all.Width(), all.Height(), DisplayPixelFormat());
        benchClock.restart();
        for (int i = 0; i < 10; ++i) control.PaintInto(all, look);
        // Dividing nanoseconds by 1e7 gives the mean milliseconds of the ten paints: 30,000,000 ns
        // prints 3.00 ms.
        std::printf("full-frame paint of the control: %.2f ms\n", benchClock.nsecsElapsed() / 1e7);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    core::KeepLargeAllocations();
    QApplication app(argc, argv);
    // Drops the program name, so args holds only the user's words.
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        PrintUsage();
        return args.empty() ? 2 : 0;
    }
    Options options;
    try {
        options = ParseOptions(args);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "pictavo-preview: %s\n", e.what());
        PrintUsage();
        return 2;
    }

    // Printed before any loading, so it appears even when a later step fails.
    std::printf("display format: %s\n", FormatName(ProbeDisplayPixelFormat()));
    // Registration comes before the list is loaded. An entry whose class is missing yields no
    // effect from Transitions below, which is reported with exit code 1.
    RegisterAllEffectClasses();
    TransitionList list;
    std::unique_ptr<codecs::Picture> from, to;
    // A failure to load the effect list or either picture ends with exit code 1.
    try {
        LoadEffectList(list, ShowEffectTable());
        from = codecs::LoadPicture(options.From);
        to = codecs::LoadPicture(options.To);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pictavo-preview: %s\n", e.what());
        return 1;
    }
    // Resolves a name, an alias or an index. A negative answer prints every loaded effect with its
    // position as a hint and exits 2.
    int index = FindShowEffect(options.Effect);
    if (index < 0) {
        std::fprintf(stderr, "pictavo-preview: no effect \"%s\"; the show's effects are:\n",
                     options.Effect.c_str());
        for (int i = 0; i < list.Count(); ++i)
            std::fprintf(stderr, "  %2d %s\n", i, list.NameAt(i).c_str());
        return 2;
    }
    TransitionEffect* effect = list.Transitions(index);
    if (!effect) {
        std::fprintf(
            stderr,
            "pictavo-preview: effect %s needs class %s, which this build does not have yet\n",
            list.NameAt(index).c_str(), list.ClassNameAt(index).c_str());
        return 1;
    }
    // --ms overrides the duration on this one effect object only.
    if (options.Milliseconds) effect->Milliseconds = *options.Milliseconds;
    // mkpath makes nested folders and also succeeds when the folder already exists.
    if (!options.GrabDir.empty() && !QDir().mkpath(QString::fromStdString(options.GrabDir))) {
        std::fprintf(stderr, "pictavo-preview: cannot make folder %s\n", options.GrabDir.c_str());
        return 1;
    }

    QWidget window;
    window.setWindowTitle(QStringLiteral("Pictavo preview"));
    // The window has a fixed size, and the view fills it exactly, so the control's client
    // rectangle matches --size.
    window.setFixedSize(options.Width, options.Height);
    preview::PictureView view(&window);
    view.setGeometry(0, 0, options.Width, options.Height);
    view.SetPicture(std::move(from));
    window.show();

    int exitCode = 0;
    // A moment for the window to reach the screen with the first picture.
    QTimer::singleShot(700, &app, [&] {
        try {
            exitCode = RunEffect(options, *effect, window, view, std::move(to));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "pictavo-preview: %s\n", e.what());
            exitCode = 1;
        }
        app.quit();
    });
    app.exec();
    return exitCode;
}
