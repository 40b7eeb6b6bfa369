#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>

#include "core/app.hpp"
#include "gtk/app_handle.hpp"
#include "gtk/page_bridge.hpp"
#include "gtk/pet_window.hpp"

namespace pemi::gtk {

// The GTK backend's state: everything it holds while the app runs. One per
// process, never destroyed (see Immortal); GTK callbacks get a pointer to it.
struct BackendState {
    BackendState(core::App app_, core::Context context_, bool automation_)
        : app(std::move(app_)), context(std::move(context_)), automation(automation_) {}

    core::App app;
    core::Context context;
    bool automation;
    GtkWindow* window = nullptr;    // owned by GTK
    WebKitWebView* view = nullptr;  // owned by the window
    std::shared_ptr<PetWindow> pet_window;
    std::optional<GtkAppHandle> app_handle;
    std::optional<BridgeTarget> bridge;
    bool setup_called = false;
    std::optional<core::Error> failure;
};

// The toplevel as configured, with the setup hook waiting for its map.
void make_pet_window(BackendState& backend);
// The web view with the app scheme, the bridge and persistent storage, loading the page.
void make_web_view(BackendState& backend);
// Lets WebKitWebDriver drive the pet's own view.
void allow_automation(WebKitWebContext* web, BackendState& backend);
void close_pet_window(BackendState& backend);

}  // namespace pemi::gtk
