/*
 * Brings the page back after its web process dies, or ends the app when that happens too often.
 * Each death is put to the backoff, which answers with a delay for a one-shot reload timer or with
 * giving up. Both callbacks stop early once the app is ending or the window is gone.
 */
#include "gtk/web_process_watch.hpp"

#include <webkit2/webkit2.h>

#include <string>

#include "core/reload_backoff.hpp"
#include "gtk/backend_state.hpp"
#include "gtk/ending.hpp"
#include "gtk/page_call.hpp"

namespace pemi::gtk {
namespace {

// Owned by the signal connection and freed with it. `backend` is only referred to, so it must
// outlive the view; a `timer` of 0 means that no reload is waiting.
struct ProcessWatch {
    BackendState& backend;
    std::function<void()> reload;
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
    auto& watch = *static_cast<ProcessWatch*>(data);
    // Returning G_SOURCE_REMOVE ends this timer, so its id is dropped first; a later death would
    // otherwise remove a source that is gone.
    watch.timer = 0;
    auto& backend = watch.backend;
    if (backend.ending || !backend.window) return G_SOURCE_REMOVE;
    backend.reload_pending = false;
    watch.reload();
    return G_SOURCE_REMOVE;
}

void give_up(BackendState& backend, std::size_t deaths, WebKitWebProcessTerminationReason reason) {
    const auto why = "Pemi's page stopped " + std::to_string(deaths) + " times within a minute (" +
                     cause(reason) + "); giving up";
    page_given_up(backend, why);
    backend.failure = core::fail(why);
    // WebKit goes on with the dead page after this signal: the view must
    // outlive it.
    g_idle_add_once([](gpointer data) { end_pet(*static_cast<BackendState*>(data)); }, &backend);
}

void on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
    auto& watch = *static_cast<ProcessWatch*>(data);
    auto& backend = watch.backend;
    if (backend.ending || !backend.window) return;
    backend.pet_window->hold_click_through();
    if (backend.app.page_lost) backend.app.page_lost();
    const auto decision = watch.backoff.crashed(core::ReloadBackoff::Clock::now());
    if (decision.give_up) {
        give_up(backend, decision.recent, reason);
        return;
    }
    page_lost(backend);
    backend.reload_pending = true;
    // At most one reload waits: a further death replaces the timer and its delay.
    if (watch.timer) g_source_remove(watch.timer);
    watch.timer = g_timeout_add(static_cast<guint>(decision.delay.count()), reload_now, &watch);
}

}  // namespace

void watch_web_process(BackendState& backend, std::function<void()> reload) {
    g_signal_connect_data(
        backend.view, "web-process-terminated", G_CALLBACK(on_terminated),
        new ProcessWatch{backend, std::move(reload), {}, 0},
        [](gpointer data, GClosure*) {
            auto* watch = static_cast<ProcessWatch*>(data);
            // A timer left running would fire with the freed watch.
            if (watch->timer) g_source_remove(watch->timer);
            delete watch;
        },
        GConnectFlags{});
}

}  // namespace pemi::gtk
