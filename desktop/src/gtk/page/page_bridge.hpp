#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "core/app/app.hpp"
#include "core/bridge/bridge_operations.hpp"
#include "core/bridge/grant_check.hpp"

namespace pemi::gtk {

// What a page message needs to be carried out. Lives as long as the web view.
struct BridgeTarget {
    WebKitWebView* view;
    std::string label;
    core::Seam seam;
    const core::App& app;
    const core::Capability& capability;
};

// Only the app's own page may use the bridge or be called from native code;
// the navigation policy keeps the view there, this catches anything that slips
// past it.
bool shows_app_page(WebKitWebView* view);

// Handler of "script-message-with-reply-received": takes the message, carries
// it out on a later turn of the main loop and answers the page's promise then.
gboolean on_page_message(WebKitUserContentManager* manager, JSCValue* message,
                         WebKitScriptMessageReply* reply, gpointer target);

}  // namespace pemi::gtk
