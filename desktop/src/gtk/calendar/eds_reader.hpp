#pragma once

#include <memory>

#include "gtk/calendar/calendar_reader.hpp"

namespace pemi::gtk {

// The desktop's own calendars (Evolution Data Server), read only while its
// registry already runs on the session bus: it is bus-activated, and asking
// for it would start it on desktops that never use it.
std::unique_ptr<CalendarReader> make_eds_reader(core::CalendarSpan span, EventsReport report);

}  // namespace pemi::gtk
