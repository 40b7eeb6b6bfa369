#pragma once

#include <functional>
#include <optional>

#include "core/desktop/step_aside_rule.hpp"

namespace pemi::gtk {

// The focused window (none when no window has it, or the pet itself has it).
using FocusedWindowReport = std::function<void(std::optional<core::FocusedWindow>)>;

// Follows the focused window of an X11 desktop through the window manager's
// EWMH properties: the root window's _NET_ACTIVE_WINDOW, and that window's
// _NET_WM_STATE and geometry, all through property and structure events,
// never polled. Reports it at once, at each change, and again when the
// monitors change. An active window that cannot be seen (some window managers
// leave it on a minimised one) counts as none. Under XWayland only X11
// windows are seen. Does nothing on a display that is not X11.
void watch_full_screen(FocusedWindowReport report);

}  // namespace pemi::gtk
