#pragma once

#include <gtk/gtk.h>

namespace pemi::gtk {

// Whether `window`'s X server is XWayland (it offers the XWAYLAND extension):
// it then hears of the cursor only while the cursor is over its own windows.
// False off X11. Kept apart because the X11 headers define names (Status)
// that clash with ours.
bool x_server_is_xwayland(GtkWindow* window);

}  // namespace pemi::gtk
