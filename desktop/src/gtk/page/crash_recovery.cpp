/*
 * Brings the page back after its web process ends, and ends a process that has stopped responding.
 * Both cases meet in `on_terminated`, which reports the death, asks the backoff whether and when
 * to try again, and leaves the reload to a timer. One heap-allocated `Recovery` is shared by the
 * two signal handlers and both timers.
 */
#include "gtk/page/crash_recovery.hpp"

#include "core/page/reload_backoff.hpp"

namespace pemi::gtk {
namespace {

// A page that stops answering for this long is ended, as if it had crashed:
// the pet must never stay frozen.
constexpr guint UNRESPONSIVE_LIMIT_S = 10;

struct Recovery {
    WebKitWebView* view;
    CrashResponse response;
    core::ReloadBackoff backoff;
    guint timer = 0;
    guint unresponsive_timer = 0;
};

// Zero means no timer is pending. Each timer callback zeroes its own id too, because GLib drops
// the source once it returns and the id must not be removed again here.
void stop_timer(guint& timer) {
    if (timer) g_source_remove(timer);
    timer = 0;
}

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
    // This watch was for the process that has just died; left running, it could end the next one
    // early.
    stop_timer(recovery.unresponsive_timer);
    recovery.response.died();
    const auto decision = recovery.backoff.crashed(core::ReloadBackoff::Clock::now());
    if (decision.give_up) {
        recovery.response.given_up("Pemi's page stopped " + std::to_string(decision.recent) +
                                   " times within a minute (" + cause(reason) + "); giving up");
        return;
    }
    stop_timer(recovery.timer);
    recovery.timer =
        g_timeout_add(static_cast<guint>(decision.delay.count()), reload_now, &recovery);
}

void on_responsiveness(WebKitWebView* view, GParamSpec*, gpointer data) {
    auto& recovery = *static_cast<Recovery*>(data);
    if (webkit_web_view_get_is_web_process_responsive(view)) {
        stop_timer(recovery.unresponsive_timer);
        return;
    }
    // A repeated report keeps the first deadline: silent at second 0 and reported again at 4, the
    // page is still ended at about 10, not 14.
    if (recovery.unresponsive_timer) return;
    recovery.unresponsive_timer = g_timeout_add_seconds(
        UNRESPONSIVE_LIMIT_S,
        [](gpointer data) {
            auto& late = *static_cast<Recovery*>(data);
            late.unresponsive_timer = 0;
            if (late.response.running() &&
                !webkit_web_view_get_is_web_process_responsive(late.view))
                webkit_web_view_terminate_web_process(late.view);
            return G_SOURCE_REMOVE;
        },
        &recovery);
}

}  // namespace

void recover_from_crashes(WebKitWebView* view, CrashResponse response) {
    auto* recovery = new Recovery{view, std::move(response), {}, 0, 0};
    // `Recovery` is freed with this handler's closure, at the latest when the view goes. Its
    // timers are stopped first because they point at it. The second connection only borrows it and
    // so has no destroy function.
    g_signal_connect_data(
        view, "web-process-terminated", G_CALLBACK(on_terminated), recovery,
        [](gpointer data, GClosure*) {
            auto* ending = static_cast<Recovery*>(data);
            stop_timer(ending->timer);
            stop_timer(ending->unresponsive_timer);
            delete ending;
        },
        GConnectFlags{});
    g_signal_connect(view, "notify::is-web-process-responsive", G_CALLBACK(on_responsiveness),
                     recovery);
}

}  // namespace pemi::gtk
