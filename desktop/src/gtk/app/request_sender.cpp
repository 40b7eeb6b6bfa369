#include "gtk/app/request_sender.hpp"

#include <fcntl.h>
#include <gio/gio.h>
#include <sys/types.h>
#include <unistd.h>

#include <csignal>
#include <memory>

#include "gtk/support/gobject_ptr.hpp"

namespace pemi::gtk {
namespace {

// GApplication passes its standard input along with a command line and aborts
// when there is none to pass; a closed one becomes /dev/null.
void ensure_stdin() {
    if (fcntl(0, F_GETFD) == -1) (void)open("/dev/null", O_RDONLY);
}

// A pet that was asked to end has written its storage and left the bus well
// within this.
constexpr guint END_LIMIT_MS = 15000;

// Waits until nobody holds `name` on the session bus; false when it is still
// held after the limit.
bool wait_until_released(const std::string& name) {
    struct Waiting {
        GMainLoop* loop;
        bool released = false;
        bool timed_out = false;
    };
    std::unique_ptr<GMainLoop, decltype(&g_main_loop_unref)> loop(g_main_loop_new(nullptr, FALSE),
                                                                  g_main_loop_unref);
    Waiting waiting{loop.get()};
    const guint watch = g_bus_watch_name(
        G_BUS_TYPE_SESSION, name.c_str(), G_BUS_NAME_WATCHER_FLAGS_NONE, nullptr,
        [](GDBusConnection*, const char*, gpointer data) {
            auto& w = *static_cast<Waiting*>(data);
            w.released = true;
            g_main_loop_quit(w.loop);
        },
        &waiting, nullptr);
    const guint limit = g_timeout_add(
        END_LIMIT_MS,
        [](gpointer data) -> gboolean {
            auto& w = *static_cast<Waiting*>(data);
            w.timed_out = true;
            g_main_loop_quit(w.loop);
            return G_SOURCE_REMOVE;
        },
        &waiting);
    g_main_loop_run(loop.get());
    g_bus_unwatch_name(watch);
    if (!waiting.timed_out) g_source_remove(limit);
    return waiting.released;
}

// A request on the bus is carried out on the running pet's main loop, which
// other work may hold up for good; a signal is heard on a thread of its own
// (see end_pet_on_signals). False when the bus names no process we may signal.
bool signal_to_end(const std::string& name) {
    GError* error = nullptr;
    GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
    if (!bus) {
        g_error_free(error);
        return false;
    }
    GVariant* reply = g_dbus_connection_call_sync(
        bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "GetConnectionUnixProcessID", g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    if (!reply) {
        g_error_free(error);
        return false;
    }
    guint32 pid = 0;
    g_variant_get(reply, "(u)", &pid);
    g_variant_unref(reply);
    return pid > 1 && static_cast<pid_t>(pid) != getpid() &&
           kill(static_cast<pid_t>(pid), SIGTERM) == 0;
}

}  // namespace

core::Result<int> send_to_running_app(const std::string& application_id, std::string_view request,
                                      core::SendOptions options) {
    const auto not_running =
        options.not_running_is_fine
            ? core::Result<int>(0)
            : core::Result<int>(core::fail("Pemi is not running on this desktop session"));
    if (!g_application_id_is_valid(application_id.c_str()))
        return core::fail("the application id " + application_id + " is not valid");
    // Registering a launcher asks the running instance too, on its main loop.
    if (options.until_ended && signal_to_end(application_id)) {
        if (!wait_until_released(application_id)) return core::fail("Pemi did not end in time");
        return 0;
    }
    // A launcher never becomes the running instance itself: without one to
    // talk to, registering fails.
    GObjectPtr<GApplication> launcher(
        g_application_new(application_id.c_str(),
                          static_cast<GApplicationFlags>(G_APPLICATION_IS_LAUNCHER |
                                                         G_APPLICATION_HANDLES_COMMAND_LINE)));
    GError* error = nullptr;
    if (!g_application_register(launcher.get(), nullptr, &error)) {
        g_error_free(error);
        return not_running;
    }
    // Without a session bus registering succeeds, but there is nobody to ask.
    if (!g_application_get_is_remote(launcher.get())) return not_running;

    ensure_stdin();
    std::string name = g_get_prgname() ? g_get_prgname() : "pemi-pet";
    std::string text(request);
    char* argv[] = {name.data(), text.data(), nullptr};
    const int status = g_application_run(launcher.get(), 2, argv);
    if (status != 0 || !options.until_ended) return status;
    if (!wait_until_released(application_id)) return core::fail("Pemi did not end in time");
    return 0;
}

}  // namespace pemi::gtk
