#pragma once

#include <string>
#include <string_view>

#include "core/result.hpp"

namespace pemi::core {

// WAYLAND_DISPLAY as the web process's sandbox finds it: it makes only
// $XDG_RUNTIME_DIR/$WAYLAND_DISPLAY visible, so a display named by its
// absolute path becomes that path's name inside the runtime directory. A
// socket elsewhere cannot be reached from the sandbox: the page could not
// start, and the reason says so.
Result<std::string> wayland_display_for_sandbox(std::string_view display,
                                                std::string_view runtime_dir);

}  // namespace pemi::core
