#include "gtk/page/crash_recovery.hpp"

#include "core/reload_backoff.hpp"

namespace pemi::gtk {
namespace {

struct Recovery {
    CrashResponse response;
    core::ReloadBackoff backoff;
    guint timer = 0;
};

std::string cause(WebKitWebProcessTerminationReason reason) {
    switch (reason) {
        case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
            return "it ran out of memory";
        case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
            return "it was ended";
        default:
            return "it crashed";
    }
}

gboolean reload_now(gpointer data) {
    auto& recovery = *static_cast<Recovery*>(data);
    recovery.timer = 0;
    if (recovery.response.running()) recovery.response.reload();
    return G_SOURCE_REMOVE;
}

void on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
    auto& recovery = *static_cast<Recovery*>(data);
    if (!recovery.response.running()) return;
    recovery.response.died();
    const auto decision = recovery.backoff.crashed(core::ReloadBackoff::Clock::now());
    if (decision.give_up) {
        recovery.response.given_up("Pemi's page stopped " + std::to_string(decision.recent) +
                                   " times within a minute (" + cause(reason) + "); giving up");
        return;
    }
    if (recovery.timer) g_source_remove(recovery.timer);
    recovery.timer =
        g_timeout_add(static_cast<guint>(decision.delay.count()), reload_now, &recovery);
}

}  // namespace

void recover_from_crashes(WebKitWebView* view, CrashResponse response) {
    g_signal_connect_data(
        view, "web-process-terminated", G_CALLBACK(on_terminated),
        new Recovery{std::move(response), {}, 0},
        [](gpointer data, GClosure*) {
            auto* recovery = static_cast<Recovery*>(data);
            if (recovery->timer) g_source_remove(recovery->timer);
            delete recovery;
        },
        GConnectFlags{});
}

}  // namespace pemi::gtk
