/*
 * Reseeds a generator from a set clock or the time of day, and gives each thread a generator of
 * its own.
 */
#include "core/Random.h"

#include <chrono>

namespace core {

void Random::Randomize() {
    if (m_clock) {
        m_seed = m_clock();
        return;
    }
    using namespace std::chrono;
    auto now = system_clock::now();
    // Flooring to whole days finds the start of the current UTC day, so the seed counts
    // milliseconds since that midnight: 00:00:01.5 gives 1500.
    auto day = floor<days>(now);
    m_seed = static_cast<uint32_t>(duration_cast<milliseconds>(now - day).count());
}

Random& ProgramRandom() {
    // thread_local: each thread's generator starts at seed 0 with no clock.
    thread_local Random generator;
    return generator;
}

}  // namespace core
