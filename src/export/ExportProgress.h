#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace video {

// How far an export is, as its progress line shows it.
struct ProgressReading {
    int Percent = 0;
    double FramesPerSecond = 0;
    double SecondsLeft = 0;
};

// Turns the export's per-frame progress into readings at most every `every` (and at the
// last frame), with the rate since the meter was made and the time left at that rate.
class ProgressMeter {
public:
    explicit ProgressMeter(std::chrono::milliseconds every);
    std::optional<ProgressReading> Read(int64_t done, int64_t total);

private:
    using Clock = std::chrono::steady_clock;
    std::chrono::milliseconds m_every;
    Clock::time_point m_start = Clock::now();
    std::optional<Clock::time_point> m_last;
};

// Whole seconds as minutes and seconds: "1:05".
std::string ClockText(double seconds);

}  // namespace video
