/*
 * Merges the readers' events into one list and describes its next start. calendar_members takes
 * the first match it meets, so it needs its events sorted by start, as merged_events leaves them.
 */
#include "core/calendar/followed_calendars.hpp"

#include <algorithm>
#include <chrono>

#include "core/support/local_time.hpp"

namespace pemi::core {

std::vector<CalendarEvent> merged_events(const std::vector<std::vector<CalendarEvent>>& lists) {
    std::vector<CalendarEvent> events;
    for (const auto& list : lists) events.insert(events.end(), list.begin(), list.end());
    // Stable, so events with equal starts keep the order of their lists. Sorting before the cut
    // makes the latest events the ones dropped.
    std::ranges::stable_sort(events, {}, &CalendarEvent::start);
    if (events.size() > MAX_ICS_EVENTS) events.resize(MAX_ICS_EVENTS);
    return events;
}

nlohmann::ordered_json calendar_members(const std::vector<std::string>& sources,
                                        const std::vector<CalendarEvent>& events,
                                        std::int64_t now) {
    nlohmann::ordered_json members = nlohmann::ordered_json::object();
    members["calendars"] = sources;
    // An event that starts exactly at `now` has begun and is passed over.
    const auto next =
        std::ranges::find_if(events, [now](const CalendarEvent& e) { return e.start > now; });
    if (next == events.end())
        members["nextEventStart"] = nullptr;
    else if (next->all_day)
        members["nextEventStart"] = next->date;
    else
        members["nextEventStart"] =
            local_iso_time(std::chrono::system_clock::from_time_t(next->start));
    return members;
}

}  // namespace pemi::core
