// pictavo-cli: headless commands over the show's libraries.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "core/Memory.h"
#include "core/Version.h"

#if defined(__SANITIZE_ADDRESS__)
// The export starts GStreamer, which makes glib outgrow its quark table; glib keeps the old
// block on purpose (lock-free readers), allocated in its load-time constructor. Sanitizer
// builds name that one frame so their leak check stays meaningful for our own code.
extern "C" const char* __lsan_default_suppressions() {
    // Matches any leak whose allocation stack passes through _dl_init, the load-time constructor
    // frame named above.
    return "leak:_dl_init\n";
}
extern "C" const char* __asan_default_options() {
    // Full unwinding on each allocation records whole stacks, so the _dl_init frame is there for
    // the suppression to match.
    return "fast_unwind_on_malloc=0";
}
extern "C" const char* __lsan_default_options() {
    // Leaves the list of matched suppressions out of the leak report.
    return "print_suppressions=0";
}
#endif

namespace {

// Help requests print to stdout; misuse prints to stderr.
void PrintUsage(std::FILE* to) {
    std::fputs(
        "usage:\n"
        "  pictavo-cli help | --help | --version\n"
        "  pictavo-cli decode IN OUT.bmp [--scale 1/2|1/4|1/8]\n"
        "      decode any picture (BMP, JPEG, GIF) into a 24-bit BMP file\n"
        "  pictavo-cli info PROJECT.orv|SHOW\n"
        "      print a project's or packed show's settings, picture count, effect set and\n"
        "      music list, and a packed show's block sizes\n"
        "  pictavo-cli pack PROJECT.orv TARGET [--stub PATH]\n"
        "      pack a project into a standalone show (default player: pictavo-show beside\n"
        "      this program)\n"
        "  pictavo-cli render EFFECT FROM TO --size WxH [--frames DIR [--every N]] [--ms N]\n"
        "      run one effect of the show's list (name, alias or index) headless from picture\n"
        "      FROM to picture TO; --frames writes every frame (or every Nth) as a BMP, paced\n"
        "      at 60 frames a second, and first says how many and how large when they come\n"
        "      to more than 100 MB; --ms overrides the duration\n"
        "  pictavo-cli effects [--standard-set]\n"
        "      list the show's effects: index, name and alias; --standard-set prints the\n"
        "      indexes of the effect set a new project starts with\n"
        "  pictavo-cli export PROJECT.orv OUT.mp4 [--size WxH] [--fps N] [--seconds N]\n"
        "                     [--seed N] [--quality draft|normal|high] [--timeline]\n"
        "      export the show as an MP4 video (H.264, AAC music); defaults 1920x1080, 30 fps,\n"
        "      normal; --seconds is each picture's time in a manual show (default 5), --seed\n"
        "      fixes the random effect choice; --timeline prints each picture's frames and\n"
        "      writes nothing\n",
        to);
}

}  // namespace

int main(int argc, char** argv) {
    // Setting NOKEEP in the environment, to any value, skips core::KeepLargeAllocations.
    if (!getenv("NOKEEP")) core::KeepLargeAllocations();
    // Drops the program name, so args holds only what the user typed.
    std::vector<std::string> args(argv + 1, argv + argc);
    // No arguments counts as misuse: usage goes to stderr and the exit code is 2, as for an
    // unknown command.
    if (args.empty()) {
        PrintUsage(stderr);
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        PrintUsage(stdout);
        return 0;
    }
    if (args[0] == "--version") {
        // The version is printed with an explicit length taken from its size, so it needs no
        // terminating zero.
        std::printf("pictavo-cli %.*s\n", int(core::kVersion.size()), core::kVersion.data());
        return 0;
    }
    // Exit codes: whatever the command returns, 1 when it throws, 2 for an unknown command.
    try {
        std::string command = args[0];
        // Each command receives only the arguments after its own name.
        args.erase(args.begin());
        if (command == "decode") return cli::Decode(args);
        if (command == "info") return cli::Info(args);
        if (command == "render") return cli::Render(args);
        if (command == "effects") return cli::Effects(args);
        if (command == "pack") return cli::Pack(args);
        if (command == "export") return cli::Export(args);
        std::fprintf(stderr, "pictavo-cli: unknown command \"%s\"\n", command.c_str());
        PrintUsage(stderr);
        return 2;
    } catch (const std::exception& e) {
        // Any std::exception, such as render's option and effect errors, ends here with the
        // program's name in front.
        std::fprintf(stderr, "pictavo-cli: %s\n", e.what());
        return 1;
    }
}
