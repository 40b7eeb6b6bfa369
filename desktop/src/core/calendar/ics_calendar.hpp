#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace pemi::core {

// What one calendar file may hold before it is refused or cut.
inline constexpr std::size_t MAX_ICS_BYTES = 1024 * 1024;
inline constexpr std::size_t MAX_ICS_EVENTS = 1000;
// Calendars nest three deep (calendar, event, alarm); anything far deeper is
// refused before the parser sees it.
inline constexpr std::size_t MAX_ICS_NESTING = 8;
// Steps of one repeating event's rule; a rule still short of the span then
// is cut there.
inline constexpr std::size_t MAX_RECURRENCE_STEPS = 5000;
// Steps of all the repeating events of one text, libical's or the reader's
// own; the events not yet stepped then are skipped.
inline constexpr std::size_t MAX_TEXT_RECURRENCE_STEPS = 100000;
// A title is cut to this many bytes, on a character's boundary.
inline constexpr std::size_t MAX_TITLE_BYTES = 256;

// A span of time, [from, to) in seconds since the epoch.
struct CalendarSpan {
    std::int64_t from = 0;
    std::int64_t to = 0;
};

// Today and tomorrow in the local time zone, around `now`.
CalendarSpan today_and_tomorrow(std::int64_t now);

// One event, or one instance of a repeating one, starting within the span.
struct CalendarEvent {
    std::string title;
    std::int64_t start = 0;  // seconds since the epoch; local midnight when all-day
    bool all_day = false;
    std::string date;  // all-day only: the local date, "YYYY-MM-DD"
};

// What was read, soonest first, and why anything was skipped: each reason
// is one of a fixed set of texts that never holds anything of the input.
struct CalendarReading {
    std::vector<CalendarEvent> events;
    std::vector<std::string_view> skipped;
    // The whole text was skipped (too large, nested too deeply, or no
    // calendar at all), as opposed to a calendar with nothing in the span.
    bool refused = false;
};

// The events of an iCalendar text that start within `span`: repeating events
// expanded only over the span, their exceptions (EXDATE) left out and their
// moved instances (RECURRENCE-ID) read in their place, cancelled events left
// out. Times without a zone are read in the calendar's X-WR-TIMEZONE, else
// local time; a date alone is an all-day event on that local date. Malformed
// parts are skipped with a reason; nothing here throws or stops the program.
CalendarReading read_ics(std::string_view text, CalendarSpan span);

// The events as the page's calendar records: {title, start, allDay}, start in
// milliseconds, or the local date for an all-day event.
nlohmann::json calendar_records(const std::vector<CalendarEvent>& events);

}  // namespace pemi::core
