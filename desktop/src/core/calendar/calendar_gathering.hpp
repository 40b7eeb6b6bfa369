#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/calendar/ics_calendar.hpp"

namespace pemi::core {

// One calendar text made of a calendar service's loose parts: the time zones
// its events name, then the events themselves, each a whole VTIMEZONE or
// VEVENT text. The text stops growing once it is past MAX_ICS_BYTES, so
// read_ics refuses it instead of a program holding an endless string.
std::string gathered_calendar(const std::vector<std::string>& zones,
                              const std::vector<std::string>& events);

// What one event may take of the gathered text once only the lines read_ics
// reads are kept.
inline constexpr std::size_t MAX_GATHERED_EVENT_BYTES = 16 * 1024;

// One VEVENT text cut to the lines read_ics reads (its times, rule,
// exceptions, status, UID and SUMMARY), without its alarms, attachments or
// descriptions, so one event carrying a large file cannot push the whole
// calendar past MAX_ICS_BYTES. Nothing when even those lines are over
// MAX_GATHERED_EVENT_BYTES.
std::optional<std::string> event_for_reading(std::string_view event);

// The query that asks a calendar service for the events that occur within
// the span, in UTC: (occur-in-time-range? (make-time "…Z") (make-time "…Z")).
std::string occurring_within(CalendarSpan span);

}  // namespace pemi::core
