#pragma once

#include <map>
#include <string>
#include <vector>

namespace pemi::tests {

// The project's own includes of each source file, by path under src/
// ("gtk/app/app_instance.cpp" → {"core/app/exit_status.hpp", ...}).
using IncludeMap = std::map<std::string, std::vector<std::string>>;

// Reads every .cpp and .hpp under `src`, keeping the quoted includes.
IncludeMap read_includes(const std::string& src);

// The floor a file stands on, lowest first: config, core, then the GTK
// backend's rooms (support, then window and page, then the desktop around,
// then the app that wires them), then the application. -1: none of these.
int floor_of(const std::string& path);

// Each include that reaches up a floor, as "FILE includes HEADER".
std::vector<std::string> upward_includes(const IncludeMap& includes);

// Each include from the desktop calendars' module (gtk/calendar/eds/) of a
// header whose source that module does not link: it links the core alone, so
// such an include would build and then fail when the pet loads the module.
std::vector<std::string> unlinked_module_includes(const IncludeMap& includes);

// Each include from a wearable room of a calendar room's header: what both
// need belongs in a room of its own.
std::vector<std::string> wearable_calendar_includes(const IncludeMap& includes);

// A loop of modules (a module is a header and its source, named by the path
// without its extension), as "a -> b -> a"; empty when there is none.
std::string module_loop(const IncludeMap& includes);

}  // namespace pemi::tests
