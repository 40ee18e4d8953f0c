/*
 * Gives progress readings at most once per interval, plus one at the end. The rate is averaged
 * over the meter's whole life and gives the time left. ClockText rounds seconds to minutes and
 * seconds.
 */
#include "export/ExportProgress.h"

#include <cstdio>

namespace video {

ProgressMeter::ProgressMeter(std::chrono::milliseconds every) : m_every(every) {}

std::optional<ProgressReading> ProgressMeter::Read(int64_t done, int64_t total) {
    const Clock::time_point now = Clock::now();
    // A reading is always given when done reaches total, so the final 100% is never held back. The
    // first call also reads, because m_last is still empty.
    if (done < total && m_last && now - *m_last < m_every) return std::nullopt;
    m_last = now;
    const double elapsed = std::chrono::duration<double>(now - m_start).count();
    ProgressReading reading;
    reading.Percent = total > 0 ? int(done * 100 / total) : 100;
    reading.FramesPerSecond = elapsed > 0 ? double(done) / elapsed : 0;
    reading.SecondsLeft =
        reading.FramesPerSecond > 0 ? double(total - done) / reading.FramesPerSecond : 0;
    return reading;
}

std::string ClockText(double seconds) {
    // Rounds to the nearest second first: 64.6 gives 65, which shows as "1:05".
    const int s = int(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", s / 60, s % 60);
    return text;
}

}  // namespace video
