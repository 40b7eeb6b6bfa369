/*
 * Forks a child that asks the session bus who owns the id and answers by exit status alone, while
 * the parent polls for that exit until a deadline. A failed fork, connection or call, or a late
 * child, yields false, so the start goes on as the first.
 */
#include "gtk/app/running_instance.hpp"

#include <gio/gio.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace pemi::gtk {
namespace {

constexpr int OWNED = 0;
constexpr int NOT_OWNED = 1;
constexpr int UNKNOWN = 2;
// The bus answers in milliseconds; a bus that does not is treated as absent.
constexpr int CALL_LIMIT_MS = 1000;
// Longer than CALL_LIMIT_MS, since connecting to the bus comes first and has no limit of its own.
constexpr std::chrono::milliseconds CHILD_LIMIT{2000};

[[noreturn]] void ask_the_bus(const char* application_id) {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus) _exit(UNKNOWN);
    GVariant* answer = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", g_variant_new("(s)", application_id), G_VARIANT_TYPE("(b)"),
        G_DBUS_CALL_FLAGS_NONE, CALL_LIMIT_MS, nullptr, nullptr);
    if (!answer) _exit(UNKNOWN);
    gboolean owned = FALSE;
    g_variant_get(answer, "(b)", &owned);
    _exit(owned ? OWNED : NOT_OWNED);
}

}  // namespace

bool another_instance_runs(const std::string& application_id) {
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) ask_the_bus(application_id.c_str());
    const auto deadline = std::chrono::steady_clock::now() + CHILD_LIMIT;
    int status = 0;
    for (;;) {
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child) break;
        if (ended < 0) return false;
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return false;
        }
        g_usleep(2000);
    }
    // A child killed by signal 11 leaves exit status bits of 0, which equals OWNED; WIFEXITED
    // keeps that from reading as a running pet.
    return WIFEXITED(status) && WEXITSTATUS(status) == OWNED;
}

}  // namespace pemi::gtk
