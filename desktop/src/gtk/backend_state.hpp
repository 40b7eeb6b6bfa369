#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app.hpp"
#include "core/backend_choice.hpp"
#include "core/context.hpp"
#include "gtk/app_handle.hpp"
#include "gtk/desktop_clipboard.hpp"
#include "gtk/layer_placement.hpp"
#include "gtk/layer_pointer.hpp"
#include "gtk/page_bridge.hpp"
#include "gtk/pet_window.hpp"
#include "gtk/presence.hpp"

namespace pemi::gtk {

// The GTK backend's state: everything it holds while the app runs. One per
// process, never destroyed (see Immortal); GTK callbacks get a pointer to it.
struct BackendState {
    BackendState(core::App app_, core::Context context_, bool automation_)
        : app(std::move(app_)), context(std::move(context_)), automation(automation_) {}

    core::App app;
    core::Context context;
    bool automation;
    core::DisplayBackend display = core::DisplayBackend::x11;
    GApplication* application = nullptr;  // the running instance on the session bus
    GtkWindow* window = nullptr;          // owned by GTK
    WebKitWebView* view = nullptr;        // owned by the window
    std::shared_ptr<PetWindow> pet_window;
    // On a layer surface: its placement (owned by the pet window) and its pointer.
    LayerPlacement* layer = nullptr;
    std::optional<LayerPointer> layer_pointer;
    DesktopClipboard clipboard;
    std::optional<GtkAppHandle> app_handle;
    std::optional<BridgeTarget> bridge;
    bool setup_called = false;
    // Requests from other starts wait until the page has loaded; each is
    // called with done() to run, or with why it cannot.
    bool page_ready = false;
    // Counts the pages whose web process died: a call that fails knows by it
    // whether its page died under it.
    unsigned pages_lost = 0;
    std::vector<std::function<void(core::Status)>> waiting_for_page;
    // The page's web process died and no new page has been asked for yet.
    bool reload_pending = false;
    std::optional<core::Error> failure;
    Presence presence;
    bool ending = false;  // end_pet has begun, or the window is gone: page calls are refused
};

// Answers the command lines of this start and of later ones: the first makes
// the pet window, a later plain start brings it to the front, and a later
// start with a request has the page carry it out.
void take_requests(BackendState& backend);
// Ends the app once the current turn of the main loop is done.
void quit_app(BackendState& backend);

// The toplevel as configured, with the setup hook waiting for its map.
void make_pet_window(BackendState& backend);
// The web view with the app scheme, the bridge and persistent storage, loading the page.
void make_web_view(BackendState& backend);
// Lets WebKitWebDriver drive the pet's own view.
void allow_automation(WebKitWebContext* web, BackendState& backend);
void close_pet_window(BackendState& backend);

}  // namespace pemi::gtk
