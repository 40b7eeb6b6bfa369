#pragma once

namespace pemi::gtk {

struct BackendState;

// Follows the focused window of an X11 desktop through the window manager's
// EWMH properties: the root window's _NET_ACTIVE_WINDOW, and that window's
// _NET_WM_STATE and geometry, all through property and structure events,
// never polled. Each change goes to update_presence. Under XWayland only X11
// windows are seen. Does nothing on a display that is not X11.
void watch_full_screen(BackendState& backend);

}  // namespace pemi::gtk
