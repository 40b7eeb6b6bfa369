/*
 * Combines a GSettings key and a D-Bus property into one yes-or-no answer and hands it to a
 * callback. Both sources sit in one process-wide struct, whose address is the user data of the
 * signal handlers. The setting is read during the call that starts the watch, while the proxy
 * arrives later, so the first report rests on the setting alone and another follows once the proxy
 * exists. The change handlers take nothing from their signal: they read both sources afresh.
 */
#include "gtk/desktop/do_not_disturb.hpp"

#include <gio/gio.h>

#include <string>

namespace pemi::gtk {
namespace {

constexpr const char* NOTIFICATION_SCHEMA = "org.gnome.desktop.notifications";
constexpr const char* SHOW_BANNERS = "show-banners";
constexpr const char* NOTIFICATIONS_NAME = "org.freedesktop.Notifications";
constexpr const char* NOTIFICATIONS_PATH = "/org/freedesktop/Notifications";
constexpr const char* INHIBITED = "Inhibited";

struct Sources {
    QuietReport report;
    GSettings* settings = nullptr;  // null where GNOME's schema is not installed
    GDBusProxy* notifications = nullptr;
};

// A static keeps the address valid until the process ends, which the handlers need because none of
// them is disconnected.
Sources& the_sources() {
    static Sources sources;
    return sources;
}

bool banners_off(const Sources& sources) {
    // Without the setting this source counts as "banners on", so it cannot ask for quiet by
    // itself.
    return sources.settings && !g_settings_get_boolean(sources.settings, SHOW_BANNERS);
}

bool server_inhibited(const Sources& sources) {
    if (!sources.notifications) return false;
    // Reads the proxy's local cache, without a round trip to the server; it is null when the
    // server has no such property. The value is a reference of our own, hence the unref below.
    GVariant* value = g_dbus_proxy_get_cached_property(sources.notifications, INHIBITED);
    if (!value) return false;
    const bool inhibited =
        g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
    g_variant_unref(value);
    return inhibited;
}

// Reports even when the answer is the same as before, so the receiver has to drop repeats.
void reconsider(Sources& sources) {
    sources.report(banners_off(sources) || server_inhibited(sources));
}

// g_settings_new aborts on a schema that is not installed (KDE, sway), so the
// schema is looked up first.
GSettings* notification_settings() {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source) return nullptr;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, NOTIFICATION_SCHEMA, TRUE);
    if (!schema) return nullptr;
    // Reading a key the schema lacks aborts just like a missing schema, so the key is checked too.
    const bool has_key = g_settings_schema_has_key(schema, SHOW_BANNERS);
    g_settings_schema_unref(schema);
    return has_key ? g_settings_new(NOTIFICATION_SCHEMA) : nullptr;
}

void on_proxy_ready(GObject*, GAsyncResult* result, gpointer data) {
    auto& sources = *static_cast<Sources*>(data);
    sources.notifications = g_dbus_proxy_new_for_bus_finish(result, nullptr);
    if (!sources.notifications) return;
    // The proxy follows the server's PropertiesChanged, and loads the
    // properties again when another server takes the name.
    g_signal_connect_swapped(sources.notifications, "g-properties-changed",
                             G_CALLBACK(+[](gpointer d) { reconsider(*static_cast<Sources*>(d)); }),
                             &sources);
    g_signal_connect_swapped(sources.notifications, "notify::g-name-owner",
                             G_CALLBACK(+[](gpointer d) { reconsider(*static_cast<Sources*>(d)); }),
                             &sources);
    reconsider(sources);
}

}  // namespace

void watch_do_not_disturb(QuietReport report) {
    auto& sources = the_sources();
    sources.report = std::move(report);
    sources.settings = notification_settings();
    if (sources.settings)
        g_signal_connect_swapped(
            sources.settings, (std::string("changed::") + SHOW_BANNERS).c_str(),
            G_CALLBACK(+[](gpointer d) { reconsider(*static_cast<Sources*>(d)); }), &sources);
    // Never starts a notification server that is not running.
    g_dbus_proxy_new_for_bus(
        G_BUS_TYPE_SESSION,
        static_cast<GDBusProxyFlags>(G_DBUS_PROXY_FLAGS_DO_NOT_AUTO_START |
                                     G_DBUS_PROXY_FLAGS_DO_NOT_AUTO_START_AT_CONSTRUCTION),
        nullptr, NOTIFICATIONS_NAME, NOTIFICATIONS_PATH, NOTIFICATIONS_NAME, nullptr,
        on_proxy_ready, &sources);
    reconsider(sources);
}

}  // namespace pemi::gtk
