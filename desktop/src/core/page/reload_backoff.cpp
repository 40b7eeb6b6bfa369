/*
 * Turns the number of recent deaths into a delay or into giving up.
 */
#include "core/page/reload_backoff.hpp"

namespace pemi::core {

ReloadDecision ReloadBackoff::crashed(Clock::time_point at) {
    while (!m_recent.empty() && at - m_recent.front() >= CRASH_MEMORY) m_recent.pop_front();
    m_recent.push_back(at);
    const std::size_t recent = m_recent.size();
    if (recent >= CRASHES_TO_GIVE_UP) return {.give_up = true, .recent = recent};
    // This death is counted, so the index starts at 0.
    return {.delay = RELOAD_DELAYS[recent - 1], .recent = recent};
}

}  // namespace pemi::core
