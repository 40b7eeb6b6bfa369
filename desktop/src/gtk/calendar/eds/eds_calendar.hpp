#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "core/calendar/ics_calendar.hpp"

typedef struct _ESource ESource;

namespace pemi::gtk {

// Says why something of a calendar was left out, in one of a fixed set of
// texts that never hold anything of the calendar.
using SkipNotice = std::function<void(std::string_view reason)>;

// One calendar of the desktop's calendar service: its client, and a view of
// the events that occur within the span, kept as the service sends them.
// `changed` is called at each change the view reports (and when a time zone
// the events name arrives); `events` reads what is held now. Cancels what it
// has asked for when destroyed.
class EdsCalendar {
public:
    virtual ~EdsCalendar() = default;
    // Makes the view again for another span.
    virtual void read_span(core::CalendarSpan span) = 0;
    virtual core::CalendarReading events() = 0;
};

std::shared_ptr<EdsCalendar> open_eds_calendar(ESource* source, core::CalendarSpan span,
                                               std::function<void()> changed, SkipNotice skipped);

}  // namespace pemi::gtk
