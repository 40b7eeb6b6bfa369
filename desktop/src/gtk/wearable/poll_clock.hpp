#pragma once

#include <chrono>

namespace pemi::gtk {

// The clock a connector's schedule runs on: the wall clock, except in the
// loopback test build, where PEMI_TEST_POLL_MINUTE_SECONDS makes each of its
// minutes that many seconds long from the connector's start, so a test sees
// half-hourly polls and backoff in seconds.
class PollClock {
public:
    using Clock = std::chrono::system_clock;

    PollClock();
    Clock::time_point now() const;
    // How long a wait of the schedule's lasts in real time.
    std::chrono::milliseconds real_wait(Clock::duration wait) const;

private:
    Clock::time_point m_start;
    double m_speed;  // schedule time per real time
};

}  // namespace pemi::gtk
