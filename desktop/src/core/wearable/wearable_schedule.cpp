/*
 * Works out when the next poll is due from the events it is told of. A caller reports `polling`
 * when a poll begins and then its outcome, since `polling` only counts the poll and leaves the due
 * time as it was. An empty m_next is the signed-out state, in which every event returns without
 * effect.
 */
#include "core/wearable/wearable_schedule.hpp"

#include <algorithm>
#include <iterator>

namespace pemi::core {

namespace {

constexpr std::size_t BACKOFF_STEPS = std::size(POLL_BACKOFF);

}  // namespace

PollSchedule::PollSchedule(Clock::time_point start) : m_next(start) {}

std::optional<PollSchedule::Clock::time_point> PollSchedule::next_poll() const { return m_next; }

PollSchedule::Clock::time_point PollSchedule::allowed_from(Clock::time_point wanted) const {
    // With the cap's worth of polls in the last hour, the next waits until
    // the oldest of them is an hour old.
    if (m_polls.size() < static_cast<std::size_t>(MAX_POLLS_PER_HOUR)) return wanted;
    // The front is the fourth latest poll: with polls at 10:00, 10:05, 10:20 and 10:50, nothing is
    // due before 11:00. Once it is over an hour old, `wanted` wins.
    return std::max(wanted, m_polls.front() + std::chrono::hours(1));
}

void PollSchedule::poll_soon(Clock::time_point now) {
    if (!m_next) return;
    auto wanted = allowed_from(now);
    if (m_not_before) wanted = std::max(wanted, *m_not_before);
    // The minimum keeps a wake-up from pushing back a poll that is already due sooner.
    m_next = std::min(*m_next, wanted);
}

void PollSchedule::polling(Clock::time_point now) {
    if (!m_next) return;
    m_polls.push_back(now);
    while (m_polls.size() > static_cast<std::size_t>(MAX_POLLS_PER_HOUR)) m_polls.pop_front();
}

void PollSchedule::answered(Clock::time_point now, bool todays_score) {
    if (!m_next) return;
    m_failures = 0;
    m_not_before.reset();
    const Clock::duration wait =
        todays_score ? Clock::duration(POLL_SCORED) : Clock::duration(POLL_WAITING);
    m_next = allowed_from(now + wait);
}

void PollSchedule::failed(Clock::time_point now, std::optional<std::chrono::seconds> retry_after) {
    if (!m_next) return;
    // Read before the count grows: the first failure waits 5 minutes, the fifth and later ones
    // 120.
    Clock::duration wait = POLL_BACKOFF[std::min(m_failures, BACKOFF_STEPS - 1)];
    ++m_failures;
    if (retry_after) {
        const auto asked = std::clamp<Clock::duration>(*retry_after, Clock::duration::zero(),
                                                       MAX_POLL_RETRY_AFTER);
        // Kept apart from m_next so that poll_soon cannot cut the asked wait short.
        m_not_before = now + asked;
        wait = std::max(wait, asked);
    } else {
        m_not_before.reset();
    }
    m_next = allowed_from(now + wait);
}

void PollSchedule::signed_out() {
    m_next.reset();
    m_not_before.reset();
    m_polls.clear();
    m_failures = 0;
}

}  // namespace pemi::core
