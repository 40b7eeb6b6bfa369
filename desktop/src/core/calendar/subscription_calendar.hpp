#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/calendar/ics_calendar.hpp"
#include "core/calendar/subscription_schedule.hpp"

namespace pemi::core {

// One answer to a subscription's request, as the fetch saw it.
struct SubscriptionAnswer {
    int status = 0;  // 0: no answer (unreachable, refused, too slow, too large)
    Validators validators;
    std::string retry_after;  // the Retry-After header, if any
    std::string body;         // a 200's whole body, never more than MAX_ICS_BYTES
};

// What an answer or a new day leads to.
struct SubscriptionNews {
    // The events to report: at the first calendar read, then only when they
    // differ from the last ones reported.
    std::optional<std::vector<CalendarEvent>> events;
    // Why parts of the calendar were skipped (fixed texts, never the input's).
    std::vector<std::string_view> skipped;
    // No calendar came: the last events stay.
    bool failed = false;
};

using IcsParser = std::function<CalendarReading(std::string_view text, CalendarSpan span)>;

// A subscription's events and the body they came from (kept in memory only,
// so that a new day or a 304 needs no new download), and its schedule.
class SubscriptionCalendar {
public:
    using Clock = SubscriptionSchedule::Clock;

    SubscriptionCalendar(Clock::time_point start, CalendarSpan span,
                         Clock::duration minute = std::chrono::minutes(1),
                         IcsParser parse = read_ics);

    const SubscriptionSchedule& schedule() const { return m_schedule; }

    SubscriptionNews answered(Clock::time_point now, SubscriptionAnswer answer);
    // The day rolled over: the kept body is read again for the new span.
    SubscriptionNews new_span(Clock::time_point now, CalendarSpan span);

private:
    SubscriptionNews read(std::string_view body, bool* refused);

    SubscriptionSchedule m_schedule;
    CalendarSpan m_span;
    IcsParser m_parse;
    std::optional<std::string> m_body;
    std::optional<std::vector<CalendarEvent>> m_reported;
};

}  // namespace pemi::core
