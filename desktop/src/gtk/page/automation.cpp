/*
 * Opens the web context to a WebDriver session and ties that session to the pet. When a session
 * starts, it is told the app's name and version, is handed the existing view when it asks for one,
 * and has its closing passed on to the caller.
 */
#include "gtk/page/automation.hpp"

#include <cstdio>

namespace pemi::gtk {
namespace {

// Holds the identity by reference, so the caller's identity must outlive the web context's signal
// handler.
struct Driven {
    const core::Identity& identity;
    std::function<WebKitWebView*()> view;
    std::function<void()> close;
};

// The driver asks for a new view, but gets the one the pet already shows.
WebKitWebView* hand_view_to_driver(WebKitAutomationSession*, gpointer data) {
    return static_cast<Driven*>(data)->view();
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
    const auto& identity = static_cast<Driven*>(data)->identity;
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, identity.product_name.c_str());
    unsigned major = 0, minor = 0, micro = 0;
    // Parts that cannot be read stay 0: "1.4" gives 1, 4, 0.
    std::sscanf(identity.version.c_str(), "%u.%u.%u", &major, &minor, &micro);
    webkit_application_info_set_version(info, major, minor, micro);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(hand_view_to_driver), data);
    g_signal_connect_swapped(session, "will-close",
                             G_CALLBACK(+[](gpointer d) { static_cast<Driven*>(d)->close(); }),
                             data);
}

}  // namespace

void allow_automation(WebKitWebContext* web, const core::Identity& identity,
                      std::function<WebKitWebView*()> view, std::function<void()> close) {
    webkit_web_context_set_automation_allowed(web, TRUE);
    // The context keeps it for as long as it lives.
    auto* driven = new Driven{identity, std::move(view), std::move(close)};
    // The destroy notify ties the record's life to this handler; the session's handlers borrow the
    // same pointer and do not free it.
    g_signal_connect_data(
        web, "automation-started", G_CALLBACK(on_automation_started), driven,
        [](gpointer data, GClosure*) { delete static_cast<Driven*>(data); }, GConnectFlags{});
}

}  // namespace pemi::gtk
