/*
 * Gives the signal connection its own heap copy of the callback, which is called on each change
 * and deleted together with the connection.
 */
#include "gtk/desktop/monitor_watch.hpp"

namespace pemi::gtk {

void watch_monitors(GdkScreen* screen, std::function<void()> changed) {
    g_signal_connect_data(
        screen, "monitors-changed", G_CALLBACK(+[](GdkScreen*, gpointer data) {
            (*static_cast<std::function<void()>*>(data))();
        }),
        new std::function<void()>(std::move(changed)),
        [](gpointer data, GClosure*) { delete static_cast<std::function<void()>*>(data); },
        GConnectFlags{});
}

}  // namespace pemi::gtk
