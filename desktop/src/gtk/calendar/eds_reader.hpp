#pragma once

#include <memory>

#include "gtk/calendar/calendar_reader.hpp"

namespace pemi::gtk {

// The desktop's own calendars (Evolution Data Server), read only while its
// registry already runs on the session bus: it is bus-activated, and asking
// for it would start it on desktops that never use it. Only then is the
// module (eds/eds_plugin.hpp) loaded, from beside the executable in a build
// tree or from libexec/pemi-pet/ beside bin/ when installed; one that does not
// load leaves the pet without the desktop's calendars, said on standard error.
std::unique_ptr<CalendarReader> make_eds_reader(core::CalendarSpan span, EventsReport report);

}  // namespace pemi::gtk
