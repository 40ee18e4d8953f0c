// Linked into every test program. A test that neither ends nor fails would hold the whole
// run until an outside limit kills it, and a killed process tells nothing about where it
// stood. The watchdog gives each test a time limit; past it, it prints every thread's stack
// (through gdb, when the machine has it), keeps a copy in PICTAVO_HANG_REPORTS if that
// folder is set, and aborts, so the run goes on and the report names the place.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Far above any test's own time, even on a loaded machine under the sanitizers.
int LimitSeconds() {
    const char* set = std::getenv("PICTAVO_TEST_TIME_LIMIT");
    const int seconds = set ? std::atoi(set) : 240;
    return seconds > 0 ? seconds : 0;
}

// The watch lives as long as the process: gtest deletes its listeners at exit, while the
// watching thread may still wait on the clock.
class Watch {
public:
    explicit Watch(int limit) : m_limit(limit) {
        Arm("start-up");
        // Lets gdb attach to this process where ptrace is limited to ancestors.
        prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
        std::thread([this] { Run(); }).detach();
    }

    void Arm(std::string what) {
        std::lock_guard lock(m_mutex);
        m_what = std::move(what);
        m_deadline = Clock::now() + std::chrono::seconds(m_limit);
    }

private:
    [[noreturn]] void Run() {
        // Arm may move the deadline while this sleeps; the sleep then simply goes on.
        for (;;) {
            std::unique_lock lock(m_mutex);
            const Clock::time_point deadline = m_deadline;
            if (Clock::now() >= deadline) {
                const std::string what = m_what;
                lock.unlock();
                Report(what);
                std::abort();
            }
            lock.unlock();
            std::this_thread::sleep_until(deadline);
        }
    }

    void Report(const std::string& what) const {
        const pid_t pid = getpid();
        std::string command = "echo '*** " + std::to_string(m_limit) + " s passed in " + what +
                              " (process " + std::to_string(pid) + "); its threads:'; gdb -p " +
                              std::to_string(pid) +
                              " -batch -nx -ex 'thread apply all bt' 2>&1 | grep -v '^\\[New LWP'";
        if (const char* folder = std::getenv("PICTAVO_HANG_REPORTS"); folder && *folder)
            command = "(" + command + ") 2>&1 | tee '" + folder + "/hang-" + std::to_string(pid) +
                      ".txt' >&2";
        else
            command = "(" + command + ") >&2";
        std::fflush(nullptr);
        if (std::system(command.c_str()) != 0)
            std::fprintf(stderr, "*** %s hung; no stacks could be printed.\n", what.c_str());
    }

    const int m_limit;
    std::mutex m_mutex;
    std::string m_what;
    Clock::time_point m_deadline;
};

class HangWatchdog : public ::testing::EmptyTestEventListener {
public:
    explicit HangWatchdog(Watch& watch) : m_watch(watch) {}
    void OnTestStart(const ::testing::TestInfo& test) override {
        m_watch.Arm(std::string(test.test_suite_name()) + "." + test.name());
    }
    void OnTestProgramEnd(const ::testing::UnitTest&) override {
        m_watch.Arm("the end of the program");
    }

private:
    Watch& m_watch;
};

Watch* g_watch = nullptr;

[[maybe_unused]] const bool g_watching = [] {
    if (const int limit = LimitSeconds(); limit > 0) {
        g_watch = new Watch(limit);
        ::testing::UnitTest::GetInstance()->listeners().Append(new HangWatchdog(*g_watch));
    }
    return true;
}();

}  // namespace
