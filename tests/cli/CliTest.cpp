#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct CliRun {
    int exitCode;
    std::string out;  // standard output
};

// Runs pictavo-cli with `args` (shell words); standard error joins the output or is dropped.
CliRun RunCli(const std::string& args, bool withErrors = false) {
    const std::string command =
        std::string(PICTAVO_CLI) + " " + args + (withErrors ? " 2>&1" : " 2>/dev/null");
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, {}};
    std::string out;
    std::array<char, 4096> buffer;
    while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        out.append(buffer.data(), n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(Cli, HelpAndVersionGoToStandardOutputAndSucceed) {
    for (const char* args : {"--help", "help", "-h"}) {
        SCOPED_TRACE(args);
        CliRun run = RunCli(args);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_NE(run.out.find("pictavo-cli decode IN OUT.bmp"), std::string::npos);
    }
    CliRun version = RunCli("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("pictavo-cli ", 0), 0u);
    EXPECT_EQ(RunCli("").exitCode, 2);  // no command: usage on standard error
}

TEST(Cli, RefusalsExplainThemselves) {
    const std::string bmp = std::string(PICTAVO_TEST_DATA) + "/bmp/bgr24.bmp";
    const std::string out = (std::filesystem::temp_directory_path() / "pictavo-cli-out").string();
    struct Case {
        std::string args;
        std::string message;  // part of standard error
    } cases[] = {
        // BMP data in a file named .png would mislabel it.
        {"decode " + bmp + " " + out + ".png", "must end in .bmp"},
        // An unknown effect lists the valid names and aliases.
        {"render no-such-effect " + bmp + " " + bmp + " --size 8x8", "wipe-down-and-left"},
        {"render 11 " + bmp + " " + bmp + " --size 8x8 --frames " + out + " --every 0",
         "--every takes a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        CliRun run = RunCli(c.args, true);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
    }
    EXPECT_FALSE(std::filesystem::exists(out + ".png"));
}

// --frames paces frames on a virtual clock, so the count announced before writing is the
// count written, every Nth frame with --every N.
TEST(Cli, RenderFramesWritesEveryNthFrame) {
    const std::string bmp = std::string(PICTAVO_TEST_DATA) + "/bmp/bgr24.bmp";
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("pictavo-cli-frames-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    CliRun run = RunCli("render wipe-down " + bmp + " " + bmp +
                        " --size 16x12 --every 5 --frames " + dir.string());
    ASSERT_EQ(run.exitCode, 0) << run.out;
    int frames = 0, written = 0;
    std::sscanf(run.out.substr(run.out.find("\nframes: ")).c_str(), "\nframes: %d", &frames);
    std::sscanf(run.out.substr(run.out.find("frames written: ")).c_str(), "frames written: %d",
                &written);
    EXPECT_GT(frames, 5);
    EXPECT_EQ(written, (frames + 4) / 5);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                            std::filesystem::directory_iterator()),
              written);
    std::filesystem::remove_all(dir);
}

// More than 100 MB is announced, with its frames and bytes, before anything is written: here
// the folder cannot be made, so the run stops right after the announcement.
TEST(Cli, RenderFramesAnnouncesLargeOutputBeforeWriting) {
    const std::string bmp = std::string(PICTAVO_TEST_DATA) + "/bmp/bgr24.bmp";
    const std::string blocked = bmp + "/frames";  // below a file
    // 512 x 512 at 32 bits: 1,048,630 bytes a frame, 120 frames in 2 s: about 120 MB.
    const std::string wipe = "render wipe-down " + bmp + " " + bmp + " --size 512x512 --ms 2000";
    CliRun large = RunCli(wipe + " --frames " + blocked, true);
    EXPECT_EQ(large.exitCode, 1);
    EXPECT_NE(large.out.find("render writes 120 frames of 1048630 bytes, 125835600 bytes in all"),
              std::string::npos)
        << large.out;
    // Every second frame stays under the limit: no announcement.
    CliRun half = RunCli(wipe + " --every 2 --frames " + blocked, true);
    EXPECT_EQ(half.exitCode, 1);
    EXPECT_EQ(half.out.find("bytes in all"), std::string::npos) << half.out;
}

}  // namespace
