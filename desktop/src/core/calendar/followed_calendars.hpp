#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/calendar/ics_calendar.hpp"

namespace pemi::core {

// The page's calendar from every reader's events: soonest first, at most
// MAX_ICS_EVENTS.
std::vector<CalendarEvent> merged_events(const std::vector<std::vector<CalendarEvent>>& lists);

// What `pemi-pet look` gains from the shell's calendars: "calendars" (the
// sources read, in the order given) and "nextEventStart" (the start of the
// soonest event after `now`: local time in ISO 8601, the date alone for an
// all-day event, or null). Never a title.
nlohmann::ordered_json calendar_members(const std::vector<std::string>& sources,
                                        const std::vector<CalendarEvent>& events, std::int64_t now);

}  // namespace pemi::core
