/*
 * Runs schedule time at m_speed times real time from construction on, and turns schedule waits
 * back into real ones.
 */
#include "gtk/wearable/poll_clock.hpp"

#include "gtk/support/test_minute.hpp"

namespace pemi::gtk {

PollClock::PollClock()
    : m_start(Clock::now()),
      m_speed(std::chrono::minutes(1) / test_minute("PEMI_TEST_POLL_MINUTE_SECONDS")) {}

PollClock::Clock::time_point PollClock::now() const {
    const auto real = Clock::now() - m_start;
    return m_start + std::chrono::duration_cast<Clock::duration>(real * m_speed);
}

std::chrono::milliseconds PollClock::real_wait(Clock::duration wait) const {
    // A moment already past gives zero, never a negative wait.
    if (wait <= Clock::duration::zero()) return std::chrono::milliseconds(0);
    // At m_speed 60, a 30-minute wait lasts 30 real seconds.
    return std::chrono::duration_cast<std::chrono::milliseconds>(wait / m_speed);
}

}  // namespace pemi::gtk
