#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "gtk/calendar/calendar_reader.hpp"

namespace pemi::gtk {

// The desktop's own calendars (Evolution Data Server), read only while its
// registry already runs on the session bus: it is bus-activated, and asking
// for it would start it on desktops that never use it. Only then is the
// module (eds/eds_plugin.hpp) loaded, from beside the executable in a build
// tree or from libexec/pemi-pet/ beside bin/ when installed; one that does not
// load leaves the pet without the desktop's calendars, said on standard error.
// A module built with another PEMI_BUILD_ID (one installed by an upgrade
// while this pet ran) is refused before anything of it is called.
std::unique_ptr<CalendarReader> make_eds_reader(core::CalendarSpan span, EventsReport report);

// Why a module that says it was built as `module_id` (null: it does not say)
// is refused by a pet built as `pet_id`; nothing when the two match.
std::optional<std::string> eds_module_refusal(const char* module_id, std::string_view pet_id);

}  // namespace pemi::gtk
