/*
 * Allows WebDriver automation on a web context and, when a session starts, hands the driver the
 * pet's existing view along with the app's name and version; the pet window closes with the
 * session.
 */
#include <webkit2/webkit2.h>

#include <cstdio>

#include "gtk/backend_state.hpp"

namespace pemi::gtk {
namespace {

WebKitWebView* hand_view_to_driver(WebKitAutomationSession*, gpointer data) {
    // The driver asks for a view to work in and gets the one already on screen, not a fresh one.
    return static_cast<BackendState*>(data)->view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
    auto& backend = *static_cast<BackendState*>(data);
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, backend.context.identity.product_name.c_str());
    unsigned major = 0, minor = 0, micro = 0;
    // Parts that cannot be read keep their zero: "1.4.2" gives 1, 4, 2, and "1.4" gives 1, 4, 0.
    std::sscanf(backend.context.identity.version.c_str(), "%u.%u.%u", &major, &minor, &micro);
    webkit_application_info_set_version(info, major, minor, micro);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(hand_view_to_driver), data);
    g_signal_connect_swapped(
        session, "will-close",
        G_CALLBACK(+[](gpointer d) { close_pet_window(*static_cast<BackendState*>(d)); }), data);
}

}  // namespace

void allow_automation(WebKitWebContext* web, BackendState& backend) {
    webkit_web_context_set_automation_allowed(web, TRUE);
    g_signal_connect(web, "automation-started", G_CALLBACK(on_automation_started), &backend);
}

}  // namespace pemi::gtk
