#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/calendar/ics_calendar.hpp"

namespace pemi::core {

// One calendar text made of a calendar service's loose parts: the time zones
// its events name, then the events themselves, each a whole VTIMEZONE or
// VEVENT text. The text stops growing once it is past MAX_ICS_BYTES, so
// read_ics refuses it instead of a program holding an endless string.
std::string gathered_calendar(const std::vector<std::string>& zones,
                              const std::vector<std::string>& events);

// The query that asks a calendar service for the events that occur within
// the span, in UTC: (occur-in-time-range? (make-time "…Z") (make-time "…Z")).
std::string occurring_within(CalendarSpan span);

}  // namespace pemi::core
