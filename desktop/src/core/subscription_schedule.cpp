/*
 * Works out when a subscription is next due from how its last answer went. A new body or a 304
 * clears the failure count and sets the next time one refresh period ahead. A failure takes its
 * wait from SUBSCRIPTION_BACKOFF, which a Retry-After can lengthen but not shorten. Waits counted
 * in minutes scale with m_minute, while a Retry-After stays in real seconds.
 */
#include "core/subscription_schedule.hpp"

#include <algorithm>

namespace pemi::core {

namespace {

using std::chrono::seconds;

constexpr std::array<std::string_view, 7> WEEKDAYS = {"Mon", "Tue", "Wed", "Thu",
                                                      "Fri", "Sat", "Sun"};
constexpr std::array<std::string_view, 12> MONTHS = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The number written by exactly `digits` decimal digits at `at`.
std::optional<int> number(std::string_view text, std::size_t at, std::size_t digits) {
    // Tested before the loop, which indexes the text without further checks. Signs and spaces are
    // refused like any other non-digit.
    if (at + digits > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + digits; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// "Sun, 06 Nov 1994 08:49:37 GMT", the one date form HTTP senders use.
std::optional<std::chrono::sys_seconds> http_date(std::string_view text) {
    // The layout is fixed: weekday at 0, day at 5, month at 8, year at 12, hour at 17, minute at
    // 20, second at 23. The length is tested first, so every index after it is in range.
    if (text.size() != 29 || text.substr(3, 2) != ", " || text[7] != ' ' || text[11] != ' ' ||
        text[16] != ' ' || text[19] != ':' || text[22] != ':' || text.substr(25) != " GMT")
        return std::nullopt;
    if (std::ranges::find(WEEKDAYS, text.substr(0, 3)) == WEEKDAYS.end()) return std::nullopt;
    const auto month = std::ranges::find(MONTHS, text.substr(8, 3));
    const auto day = number(text, 5, 2);
    const auto year = number(text, 12, 4);
    const auto hour = number(text, 17, 2);
    const auto minute = number(text, 20, 2);
    const auto second = number(text, 23, 2);
    if (month == MONTHS.end() || !day || !year || !hour || !minute || !second) return std::nullopt;
    const std::chrono::year_month_day date{
        std::chrono::year(*year),
        std::chrono::month(static_cast<unsigned>(month - MONTHS.begin() + 1)),
        std::chrono::day(static_cast<unsigned>(*day))};
    // ok() refuses dates such as 30 Feb. Second 60 is let through for leap seconds and carries
    // over: 23:59:60 becomes 00:00:00 of the next day.
    if (!date.ok() || *hour > 23 || *minute > 59 || *second > 60) return std::nullopt;
    return std::chrono::sys_days(date) + std::chrono::hours(*hour) + std::chrono::minutes(*minute) +
           seconds(*second);
}

}  // namespace

// Other success codes, redirects and 0 all count as failures, since none of them brings a whole
// calendar or confirms the kept one.
Answer answer_for(int status) {
    if (status == 200) return Answer::Fresh;
    if (status == 304) return Answer::NotModified;
    return Answer::Failed;
}

// Reads either form of the header, a count of seconds or a date, into a wait from 0 to
// MAX_RETRY_AFTER. Null means the value was blank or in neither form.
std::optional<seconds> retry_after(std::string_view value,
                                   std::chrono::system_clock::time_point now) {
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    if (value.empty()) return std::nullopt;
    if (std::ranges::all_of(value, [](char c) { return c >= '0' && c <= '9'; })) {
        // More digits than the bound has are past it, however many there are.
        if (value.size() > 9) return MAX_RETRY_AFTER;
        // Nine digits reach 999999999 at most, which fits an int, and number cannot fail on text
        // already known to be digits.
        return std::min(seconds(*number(value, 0, value.size())), MAX_RETRY_AFTER);
    }
    const auto date = http_date(value);
    if (!date) return std::nullopt;
    const auto wait = std::chrono::ceil<seconds>(*date - now);
    // A date already past gives a negative wait, which becomes 0.
    return std::clamp(wait, seconds(0), MAX_RETRY_AFTER);
}

// The first fetch is due at `start` itself, with no wait before it.
SubscriptionSchedule::SubscriptionSchedule(Clock::time_point start, Clock::duration minute)
    : m_minute(minute), m_next(start) {}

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
    // A 304 may leave a validator out; the stored one then stays, so the next request can still be
    // conditional.
    if (!carried.etag.empty()) m_validators.etag = carried.etag;
    if (!carried.last_modified.empty()) m_validators.last_modified = carried.last_modified;
    m_failures = 0;
    m_next = now + minutes(SUBSCRIPTION_REFRESH);
}

void SubscriptionSchedule::failed(Clock::time_point now, int status,
                                  std::string_view retry_after_header) {
    // The step stops at the last entry while the count goes on: with three entries, the third
    // failure in a row and all later ones use the third.
    const auto step = std::min(m_failures, SUBSCRIPTION_BACKOFF.size() - 1);
    ++m_failures;
    auto wait = minutes(SUBSCRIPTION_BACKOFF[step]);
    if (status == 429 || status == 503) {
        // The longer wait wins: with a backoff of 5 minutes, a Retry-After of 60 seconds changes
        // nothing, and one of 600 makes it 10 minutes.
        if (const auto asked = retry_after(retry_after_header, now))
            wait = std::max<Clock::duration>(wait, *asked);
    }
    m_next = now + wait;
}

void SubscriptionSchedule::day_rolled(Clock::time_point now) {
    // Only ever moves the next fetch earlier. After a failure the backoff stands, so a new day
    // does not cut it short.
    if (m_failures == 0) m_next = std::min(m_next, now);
}

}  // namespace pemi::core
