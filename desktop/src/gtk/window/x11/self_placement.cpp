/*
 * Makes the window override-redirect when it is on an X11 screen whose window manager reports one
 * exact name, and leaves it alone otherwise.
 */
#include "gtk/window/x11/self_placement.hpp"

#include <gdk/gdkx.h>

#include <string_view>

namespace pemi::gtk {
namespace {

// The name wlroots' Xwayland window manager gives itself.
constexpr std::string_view POSITION_IGNORING_MANAGER = "wlroots wm";

}  // namespace

void place_itself_where_positions_are_ignored(GtkWindow* window) {
    GdkScreen* screen = gtk_window_get_screen(window);
    if (!GDK_IS_X11_SCREEN(screen)) return;
    if (gdk_x11_screen_get_window_manager_name(screen) != POSITION_IGNORING_MANAGER) return;
    // Realizing creates the GdkWindow that the flag is set on. The flag must be there before
    // mapping, when a window manager takes charge of a window.
    gtk_widget_realize(GTK_WIDGET(window));
    gdk_window_set_override_redirect(gtk_widget_get_window(GTK_WIDGET(window)), TRUE);
}

}  // namespace pemi::gtk
