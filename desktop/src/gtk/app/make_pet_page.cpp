#include "gtk/app/make_pet_page.hpp"

#include <string>

#include "gtk/app/desktop_state.hpp"
#include "gtk/app/ending.hpp"
#include "gtk/app/make_pet_window.hpp"
#include "gtk/desktop/monitor_watch.hpp"
#include "gtk/page/crash_recovery.hpp"
#include "gtk/page/page_events.hpp"
#include "gtk/page/web_view.hpp"

namespace pemi::gtk {
namespace {

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    auto& backend = *static_cast<BackendState*>(data);
    auto& queue = backend.page_calls.queue();
    // A page whose process died ends its load too; only a new page counts.
    if (event != WEBKIT_LOAD_FINISHED || queue.reload_pending()) return;
    show_loaded_page(view);
    backend.pet_window->release_click_through();
    queue.page_loaded();
    tell_page_desktop_state(backend);
    if (backend.calendars) backend.calendars->feed_new_page();
    if (backend.connections) backend.connections->feed_new_page();
}

// While there is no page, every click passes through the whole window
// (whatever the watcher asks), what the old page asked of the app no longer
// holds, and calls wait for the new page; it loads again after a while, and
// the hold ends when it has loaded. Too many deaths end the pet.
CrashResponse crash_response(BackendState& backend) {
    return {
        .running = [&backend] { return !backend.ending && backend.window; },
        .died =
            [&backend] {
                backend.pet_window->hold_click_through();
                if (backend.app.page_lost) backend.app.page_lost();
                backend.page_calls.queue().page_lost();
            },
        .reload =
            [&backend] {
                backend.page_calls.queue().reloading();
                reload_app_page(backend.view, backend.context);
            },
        .given_up =
            [&backend](const std::string& why) {
                backend.page_calls.queue().give_up(core::fail(why));
                fail_app(backend, core::fail(why));
                // WebKit goes on with the dead page after its signal: the view
                // must outlive it.
                g_idle_add_once([](gpointer data) { end_pet(*static_cast<BackendState*>(data)); },
                                &backend);
            },
    };
}

}  // namespace

void make_pet_page(BackendState& backend) {
    backend.bridge.emplace(BridgeTarget{nullptr,
                                        std::string(backend.context.window.label),
                                        {*backend.pet_window, backend.clipboard},
                                        backend.app,
                                        backend.context.capability});
    backend.view = make_web_view({
        .context = backend.context,
        .bridge = *backend.bridge,
        .automation = backend.automation,
        .driven_view = [&backend] { return backend.view; },
        .close = [&backend] { close_pet_window(backend); },
    });
    backend.page_calls.send_to(backend.view);
    g_signal_connect(backend.view, "load-changed", G_CALLBACK(on_load_changed), &backend);
    recover_from_crashes(backend.view, crash_response(backend));
    gtk_container_add(GTK_CONTAINER(backend.window), GTK_WIDGET(backend.view));
    watch_monitors(gtk_window_get_screen(backend.window),
                   [&backend] { send_page_event(backend.view, "pemi:monitors-changed"); });
    load_app_page(backend.view, backend.context);
}

}  // namespace pemi::gtk
