#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <deque>

namespace pemi::core {

// When the page's process dies, the page is loaded again, a little later each
// time it dies again soon. A page that keeps dying would only burn the machine
// and show a frozen orb: after a few deaths in a short time the app gives up.
inline constexpr std::chrono::seconds CRASH_MEMORY{60};
inline constexpr std::size_t CRASHES_TO_GIVE_UP = 3;
// The wait before the reload after the first, second, ... death within
// CRASH_MEMORY; one entry fewer than it takes to give up.
inline constexpr std::array<std::chrono::milliseconds, CRASHES_TO_GIVE_UP - 1> RELOAD_DELAYS{
    std::chrono::milliseconds(500), std::chrono::milliseconds(2000)};

struct ReloadDecision {
    bool give_up = false;
    std::chrono::milliseconds delay{0};  // before the reload, when not giving up
    std::size_t recent = 0;              // deaths within CRASH_MEMORY, this one included
};

class ReloadBackoff {
public:
    using Clock = std::chrono::steady_clock;

    // The page's process died at `at` (times never go backwards).
    ReloadDecision crashed(Clock::time_point at);

private:
    std::deque<Clock::time_point> m_recent;
};

}  // namespace pemi::core
