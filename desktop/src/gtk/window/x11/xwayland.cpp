/*
 * Recognizes XWayland by asking the window's X server for one extension by name.
 */
#include "gtk/window/x11/xwayland.hpp"

#include <gdk/gdkx.h>

namespace pemi::gtk {

bool x_server_is_xwayland(GtkWindow* window) {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    if (!display || !GDK_IS_X11_DISPLAY(display)) return false;
    int opcode = 0;
    int first_event = 0;
    int first_error = 0;
    // XQueryExtension insists on the three output arguments; the answer lies in its return value
    // alone.
    return XQueryExtension(gdk_x11_display_get_xdisplay(display), "XWAYLAND", &opcode, &first_event,
                           &first_error) != False;
}

}  // namespace pemi::gtk
