/*
 * Forwards the screen's signal about a changed monitor layout to the page as an event.
 */
#include "gtk/monitor_watch.hpp"

#include "gtk/page_events.hpp"

namespace pemi::gtk {

void watch_monitors(BackendState& backend) {
    GdkScreen* screen = gtk_window_get_screen(backend.window);
    // The view is read from the state when the signal fires, not when it is connected.
    g_signal_connect_swapped(screen, "monitors-changed", G_CALLBACK(+[](gpointer d) {
                                 send_page_event(static_cast<BackendState*>(d)->view,
                                                 "pemi:monitors-changed");
                             }),
                             &backend);
}

}  // namespace pemi::gtk
