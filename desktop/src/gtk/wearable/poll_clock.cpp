/*
 * Multiplies the time since construction by m_speed and divides waits by it, so schedule and real
 * timers agree.
 */
#include "gtk/wearable/poll_clock.hpp"

#include <glib.h>

#include <cstdlib>

#include "config/test_build.hpp"

namespace pemi::gtk {

PollClock::PollClock() : m_start(Clock::now()) {
    if (!config::test_build()) return;
    if (const char* value = g_getenv("PEMI_TEST_POLL_MINUTE_SECONDS")) {
        const double seconds = std::strtod(value, nullptr);
        // A value of 0.5 gives a speed of 120, so a 30-minute wait lasts 15 seconds; text that is
        // no number reads as 0 and is ignored.
        if (seconds >= 0.1 && seconds <= 60) m_speed = 60 / seconds;
    }
}

PollClock::Clock::time_point PollClock::now() const {
    const auto real = Clock::now() - m_start;
    return m_start + std::chrono::duration_cast<Clock::duration>(real * m_speed);
}

std::chrono::milliseconds PollClock::real_wait(Clock::duration wait) const {
    if (wait <= Clock::duration::zero()) return std::chrono::milliseconds(0);
    return std::chrono::duration_cast<std::chrono::milliseconds>(wait / m_speed);
}

}  // namespace pemi::gtk
