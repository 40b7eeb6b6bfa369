#pragma once

#include <functional>
#include <vector>

#include "core/calendar/ics_calendar.hpp"

namespace pemi::gtk {

// What a reader has for its span, soonest first; reported at its first read
// and again each time it notices a change. An empty list is news too: the
// events it had are gone.
using EventsReport = std::function<void(std::vector<core::CalendarEvent> events)>;

// One place the pet reads events from (the desktop's calendars, an .ics file
// or folder, a subscription). It lives on the main loop, reports through the
// callback it was made with, and stops reading when destroyed.
class CalendarReader {
public:
    virtual ~CalendarReader() = default;
    // The day rolled over: read again for the new span.
    virtual void read_span(core::CalendarSpan span) = 0;
    // Whether it reads from anything now, for `look`: the desktop's calendar
    // service is on the session; a file or a subscription always is.
    virtual bool active() const = 0;
};

}  // namespace pemi::gtk
