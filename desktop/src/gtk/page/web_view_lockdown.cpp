#include "gtk/page/web_view_lockdown.hpp"

#include <string_view>

#include "core/page/assets.hpp"

namespace pemi::gtk {
namespace {

// The view stays on the app's own page: links, form posts, drops and scripts
// cannot take it elsewhere, and no target opens a new window.
gboolean keep_on_app_page(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(navigation);
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        if (uri && std::string_view(uri).starts_with(core::app_origin())) {
            webkit_policy_decision_use(decision);
            return TRUE;
        }
    }
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

// window.open gets no view to load into.
GtkWidget* open_no_window(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

// Camera, microphone, location, notifications, pointer lock, clipboard reads,
// storage access: WebKit's own default would grant pointer lock.
gboolean deny_permission(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
    webkit_permission_request_deny(request);
    return TRUE;
}

// The page handles its context menu itself; WebKit's (reload, back, inspect)
// never shows.
gboolean no_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                         gpointer) {
    return TRUE;
}

// WebKit starts its sandboxed processes through this bubblewrap.
constexpr const char* BUBBLEWRAP = "/usr/bin/bwrap";

// Whether bubblewrap can make the namespaces WebKit asks for here: some
// containers and hardened kernels allow no unprivileged user namespaces, and
// a web process that cannot start would leave the window empty.
bool bubblewrap_works() {
    const char* argv[] = {BUBBLEWRAP, "--unshare-all", "--ro-bind", "/", "/", "true", nullptr};
    gint status = 0;
    const auto flags =
        static_cast<GSpawnFlags>(G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL);
    if (!g_spawn_sync(nullptr, const_cast<char**>(argv), nullptr, flags, nullptr, nullptr, nullptr,
                      nullptr, &status, nullptr))
        return false;
    return g_spawn_check_wait_status(status, nullptr);
}

}  // namespace

void lock_down_settings(WebKitSettings* settings) {
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_enable_media_stream(settings, FALSE);
    webkit_settings_set_enable_webrtc(settings, FALSE);
}

void lock_down_view(WebKitWebView* view) {
    g_signal_connect(view, "decide-policy", G_CALLBACK(keep_on_app_page), nullptr);
    g_signal_connect(view, "create", G_CALLBACK(open_no_window), nullptr);
    g_signal_connect(view, "permission-request", G_CALLBACK(deny_permission), nullptr);
    g_signal_connect(view, "context-menu", G_CALLBACK(no_context_menu), nullptr);
}

void sandbox_web_processes(WebKitWebContext* web) {
    if (bubblewrap_works()) webkit_web_context_set_sandbox_enabled(web, TRUE);
}

}  // namespace pemi::gtk
