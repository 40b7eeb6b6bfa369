#pragma once

#include <gdk/gdk.h>

namespace pemi::gtk {

// The X server's current time, for requests a window manager honours only
// when they are recent (raising a window); GDK_CURRENT_TIME off X11. Kept apart
// because the X11 headers define names (Status) that clash with ours.
guint32 x11_server_time(GdkWindow* window);

}  // namespace pemi::gtk
