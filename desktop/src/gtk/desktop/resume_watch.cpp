/*
 * Turns logind's sleep signal into a plain callback. The system bus is fetched asynchronously and
 * the signal is subscribed to once the bus is there. The callback lives on the heap and changes
 * owner on the way: watch_resume hands it to on_system_bus, which passes it to the subscription,
 * whose destroy function frees it.
 */
#include "gtk/desktop/resume_watch.hpp"

#include <gio/gio.h>

namespace pemi::gtk {
namespace {

void on_prepare_for_sleep(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                          GVariant* parameters, gpointer data) {
    gboolean going_to_sleep = TRUE;
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) return;
    g_variant_get(parameters, "(b)", &going_to_sleep);
    if (!going_to_sleep) (*static_cast<std::function<void()>*>(data))();
}

void on_system_bus(GObject*, GAsyncResult* result, gpointer data) {
    GDBusConnection* bus = g_bus_get_finish(result, nullptr);
    if (!bus) {
        // No subscription will take over the callback, so it is freed here.
        delete static_cast<std::function<void()>*>(data);
        return;
    }
    // Kept for the life of the process, like the subscription.
    g_dbus_connection_signal_subscribe(
        bus, "org.freedesktop.login1", "org.freedesktop.login1.Manager", "PrepareForSleep",
        "/org/freedesktop/login1", nullptr, G_DBUS_SIGNAL_FLAGS_NONE, on_prepare_for_sleep, data,
        [](gpointer d) { delete static_cast<std::function<void()>*>(d); });
}

}  // namespace

void watch_resume(std::function<void()> resumed) {
    g_bus_get(G_BUS_TYPE_SYSTEM, nullptr, on_system_bus,
              new std::function<void()>(std::move(resumed)));
}

}  // namespace pemi::gtk
