/*
 * Keeps the time of the next fetch, the validators to send with it and the count of failures in a
 * row. An accepted answer or a 304 clears that count and sets the regular interval, while a
 * failure lengthens the wait step by step.
 */
#include "core/calendar/subscription_schedule.hpp"

#include <algorithm>

#include "core/net/retry_after.hpp"

namespace pemi::core {

Answer answer_for(int status) {
    if (status == 200) return Answer::Fresh;
    if (status == 304) return Answer::NotModified;
    return Answer::Failed;
}

SubscriptionSchedule::SubscriptionSchedule(Clock::time_point start, Clock::duration minute)
    : m_minute(minute), m_next(start) {}

// The count is scaled by m_minute, so with a minute of one second the 15-minute refresh comes
// after 15 seconds.
SubscriptionSchedule::Clock::duration SubscriptionSchedule::minutes(Minutes count) const {
    return std::chrono::duration_cast<Clock::duration>(m_minute * count.count());
}

SubscriptionSchedule::Clock::duration SubscriptionSchedule::wait_from(Clock::time_point now) const {
    return std::max(m_next - now, Clock::duration::zero());
}

void SubscriptionSchedule::fresh(Clock::time_point now, Validators validators) {
    m_validators = std::move(validators);
    m_failures = 0;
    m_next = now + minutes(SUBSCRIPTION_REFRESH);
}

void SubscriptionSchedule::not_modified(Clock::time_point now, const Validators& carried) {
    // An empty field means the answer did not carry that validator, so the held one must survive
    // for the next request.
    if (!carried.etag.empty()) m_validators.etag = carried.etag;
    if (!carried.last_modified.empty()) m_validators.last_modified = carried.last_modified;
    m_failures = 0;
    m_next = now + minutes(SUBSCRIPTION_REFRESH);
}

void SubscriptionSchedule::failed(Clock::time_point now, int status,
                                  std::string_view retry_after_header) {
    // Taken before the count goes up: the first failure uses index 0 (1 minute), and from the
    // seventh on the index stays at 6 (60 minutes).
    const auto step = std::min(m_failures, SUBSCRIPTION_BACKOFF.size() - 1);
    ++m_failures;
    auto wait = minutes(SUBSCRIPTION_BACKOFF[step]);
    if (status == 429 || status == 503) {
        // The longer wait wins: at a third failure (4 minutes), a header of 120 seconds changes
        // nothing, while 600 seconds makes it 10 minutes.
        if (const auto asked = retry_after(retry_after_header, now))
            wait = std::max<Clock::duration>(wait, *asked);
    }
    m_next = now + wait;
}

void SubscriptionSchedule::day_rolled(Clock::time_point now) {
    // The minimum only ever brings the fetch forward; one that is already overdue keeps its time.
    if (m_failures == 0) m_next = std::min(m_next, now);
}

}  // namespace pemi::core
