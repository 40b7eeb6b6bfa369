/*
 * Builds the pet's GTK window from its configuration and returns it without showing it. Title,
 * size, hints and visual are set first, because the placement step that follows may realize the
 * window at once. The window is made a drop target last.
 */
#include "gtk/window/toplevel.hpp"

#include <string>

#include "gtk/window/x11/self_placement.hpp"

namespace pemi::gtk {
namespace {

gboolean paint_transparent(GtkWidget*, cairo_t* cr, gpointer) {
    // The SOURCE operator replaces each pixel together with its alpha; under cairo's default OVER,
    // a colour of zero alpha would change nothing. Returning FALSE lets GTK go on to draw the
    // child widgets.
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    return FALSE;
}

}  // namespace

GtkWindow* make_toplevel(const config::WindowConfig& config) {
    GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(widget);
    gtk_window_set_title(window, std::string(config.title).c_str());
    gtk_window_set_default_size(window, config.width, config.height);
    gtk_window_set_decorated(window, config.decorations);
    gtk_window_set_keep_above(window, config.always_on_top);
    gtk_window_set_skip_taskbar_hint(window, config.skip_taskbar);
    gtk_window_set_skip_pager_hint(window, config.skip_taskbar);
    gtk_window_set_accept_focus(window, TRUE);
    gtk_window_set_focus_on_map(window, config.focus);
    gtk_window_set_resizable(window, config.resizable);
    if (config.transparent) {
        // The screen may have no RGBA visual; the window then keeps its default one.
        if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(widget)))
            gtk_widget_set_visual(widget, rgba);
        gtk_widget_set_app_paintable(widget, TRUE);
        g_signal_connect(widget, "draw", G_CALLBACK(paint_transparent), nullptr);
    }
    // Stays after the visual is chosen, since a visual must be set before the window is realized.
    place_itself_where_positions_are_ignored(window);
    // Files dragged over the pet land on the window, which takes and drops
    // them; the page never sees them.
    static GtkTargetEntry files{const_cast<char*>("text/uri-list"), 0, 0};
    gtk_drag_dest_set(widget, GTK_DEST_DEFAULT_ALL, &files, 1, GDK_ACTION_COPY);
    return window;
}

}  // namespace pemi::gtk
