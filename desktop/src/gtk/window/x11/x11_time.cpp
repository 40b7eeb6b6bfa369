/*
 * Fetches the time through the given X11 window with a round trip to the server, falling back for
 * a null window as well.
 */
#include "gtk/window/x11/x11_time.hpp"

#include <gdk/gdkx.h>

namespace pemi::gtk {

guint32 x11_server_time(GdkWindow* window) {
    if (!window || !GDK_IS_X11_WINDOW(window)) return GDK_CURRENT_TIME;
    return gdk_x11_get_server_time(window);
}

}  // namespace pemi::gtk
