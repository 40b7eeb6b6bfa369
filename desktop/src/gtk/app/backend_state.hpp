#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <optional>

#include "core/app/app.hpp"
#include "core/app/context.hpp"
#include "core/window/backend_choice.hpp"
#include "gtk/app/gtk_app_handle.hpp"
#include "gtk/calendar/calendars.hpp"
#include "gtk/desktop/desktop_clipboard.hpp"
#include "gtk/desktop/step_aside.hpp"
#include "gtk/page/page_bridge.hpp"
#include "gtk/page/page_calls.hpp"
#include "gtk/wearable/connections.hpp"
#include "gtk/window/pet_window.hpp"

namespace pemi::gtk {

// What the app holds while it runs, and only the app's own room sees: the
// other rooms get what they need, and report back through callbacks. One per
// process, never destroyed (see Immortal); GTK callbacks get a pointer to it.
struct BackendState {
    BackendState(core::App app, core::Context context, bool automation)
        : app(std::move(app)), context(std::move(context)), automation(automation) {}

    core::App app;
    core::Context context;
    bool automation;
    core::DisplayBackend display_backend = core::DisplayBackend::x11;
    GApplication* application = nullptr;  // the running instance on the session bus
    GtkWindow* window = nullptr;          // owned by GTK; null once gone
    WebKitWebView* view = nullptr;        // owned by the window; null once gone
    std::shared_ptr<PetWindow> pet_window;
    DesktopClipboard clipboard;
    std::optional<GtkAppHandle> app_handle;
    std::optional<BridgeTarget> bridge;
    std::optional<StepAside> step_aside;
    PageCalls page_calls;
    std::unique_ptr<Calendars> calendars;      // from the first start of the pet
    std::unique_ptr<Connections> connections;  // likewise
    bool setup_called = false;
    std::optional<core::Error> failure;
    bool ending = false;  // end_pet has begun, or the window is gone: page calls are refused
};

// The app failed: the run ends with `why`, and page calls fail with it.
inline void fail_app(BackendState& backend, const core::Error& why) {
    backend.failure = why;
    backend.page_calls.fail_all(why);
}

// Ends the app once the current turn of the main loop is done.
inline void quit_app(BackendState& backend) {
    if (backend.application) g_application_quit(backend.application);
}

// The app is ending: nothing more is asked of the window or the page.
inline void mark_ending(BackendState& backend) {
    backend.ending = true;
    backend.page_calls.end();
}

}  // namespace pemi::gtk
