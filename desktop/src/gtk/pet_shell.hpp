#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>

#include "core/app.hpp"
#include "gtk/gtk_shell.hpp"
#include "gtk/page_bridge.hpp"
#include "gtk/pet_window.hpp"

namespace pemi::gtk {

// Everything the running shell holds. One per process, never destroyed (see
// Immortal); GTK callbacks get a pointer to it.
struct PetShell {
    PetShell(core::App app_, core::Context context_, bool automation_)
        : app(std::move(app_)), context(std::move(context_)), automation(automation_) {}

    core::App app;
    core::Context context;
    bool automation;
    GtkWindow* window = nullptr;    // owned by GTK
    WebKitWebView* view = nullptr;  // owned by the window
    std::shared_ptr<PetWindow> pet_window;
    std::optional<GtkShell> shell;
    std::optional<BridgeTarget> bridge;
    bool setup_called = false;
    std::optional<core::Error> failure;
};

// The toplevel as configured, with the setup hook waiting for its map.
void make_pet_window(PetShell& pet);
// The web view with the app scheme, the bridge and persistent storage, loading the page.
void make_web_view(PetShell& pet);
// Lets WebKitWebDriver drive the pet's own view.
void allow_automation(WebKitWebContext* web, PetShell& pet);
void close_pet_window(PetShell& pet);

}  // namespace pemi::gtk
