#pragma once

#include <webkit2/webkit2.h>

#include <functional>

#include "core/app/context.hpp"
#include "gtk/page/page_bridge.hpp"

namespace pemi::gtk {

struct PageSetup {
    // Fixed for the life of the process.
    const core::Context& context;
    // Where the page's messages go; its view is set here.
    BridgeTarget& bridge;
    // Lets WebKitWebDriver drive the view `driven_view` gives (null once gone).
    bool automation;
    std::function<WebKitWebView*()> driven_view;
    // The page, or the driver, asked for the window to close.
    std::function<void()> close;
};

// The pet's web view: the app scheme serving the embedded page, the bridge,
// persistent storage, locked down, clear until the page has loaded. Not yet
// loading anything. Its web process releases caches under memory pressure and
// is never killed for its size: the pet must not vanish.
WebKitWebView* make_web_view(const PageSetup& setup);

// Loads the app's page, kept clear until `show_loaded_page`.
void load_app_page(WebKitWebView* view, const core::Context& context);
// The page again, after its web process died, as clear while it loads as at start.
void reload_app_page(WebKitWebView* view, const core::Context& context);
void show_loaded_page(WebKitWebView* view);

}  // namespace pemi::gtk
