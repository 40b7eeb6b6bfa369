/*
 * Builds the WebKit view for the pet window and loads the app's page in it. A web context answers
 * the app's own scheme, a content manager carries the bridge between page and app, and signal
 * handlers guard navigation and closing. The view starts at opacity 0 and is revealed in stages:
 * load finished, two animation frames in the page, then a few frames of the window's clock.
 * Callbacks get the PetShell as a raw pointer, so it must outlive the view and the context.
 */
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <string_view>

#include "gtk/app_scheme.hpp"
#include "gtk/bridge_script.hpp"
#include "gtk/gobject_ptr.hpp"
#include "gtk/pet_shell.hpp"

namespace pemi::gtk {
namespace {

std::string page_uri(const Context& context) {
    return app_origin() + std::string(context.window.url);
}

// The view stays on the app's own page: links, drops and scripts cannot take
// it elsewhere, and nothing opens new windows.
gboolean keep_on_app_page(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
    // FALSE leaves responses to WebKit's own handling; only navigations and new windows are
    // decided here.
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(navigation);
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        if (uri && std::string_view(uri).starts_with(app_origin())) {
            webkit_policy_decision_use(decision);
            return TRUE;
        }
    }
    // Requests for a new window end here too, as does a navigation without an address. TRUE tells
    // WebKit that the decision has been made.
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

// Until its scripts have run, the page paints the dark browser-mode background:
// in the transparent pet window that would flash as a dark box at every start.
// The view stays invisible until the page has loaded and the web process has
// rendered it as the scripts left it (two animation frames later), plus a few
// frames of our own for that picture to arrive here.
constexpr int REVEAL_AFTER_FRAMES = 3;
constexpr std::string_view AFTER_NEXT_RENDER =
    "return new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));";
// A script world of its own keeps this call apart from the page's globals: a page that replaces
// requestAnimationFrame does not change the one used here.
constexpr const char* SHELL_WORLD = "pemi-shell";

// Runs once per frame until the wanted one. `reveal_frame` is the number itself packed into the
// pointer, so nothing has to be freed.
gboolean reveal_at_frame(GtkWidget* view, GdkFrameClock* clock, gpointer reveal_frame) {
    if (gdk_frame_clock_get_frame_counter(clock) < GPOINTER_TO_INT(reveal_frame))
        return G_SOURCE_CONTINUE;
    gtk_widget_set_opacity(view, 1.0);
    return G_SOURCE_REMOVE;
}

void reveal_soon(GtkWidget* view) {
    GdkFrameClock* clock = gtk_widget_get_frame_clock(view);
    // Without a frame clock the view is not realized and there are no frames to count, so it is
    // made visible at once.
    if (!clock) {
        gtk_widget_set_opacity(view, 1.0);
        return;
    }
    // With the counter at 100, the view is revealed at frame 103.
    const auto reveal_frame = gdk_frame_clock_get_frame_counter(clock) + REVEAL_AFTER_FRAMES;
    gtk_widget_add_tick_callback(view, reveal_at_frame,
                                 GINT_TO_POINTER(static_cast<gint>(reveal_frame)), nullptr);
}

void reveal_when_loaded(WebKitWebView* web_view, WebKitLoadEvent event, gpointer) {
    // Earlier load stages are skipped, and so is a view that already shows: a page loaded again
    // later does not go through the reveal a second time.
    if (event != WEBKIT_LOAD_FINISHED || gtk_widget_get_opacity(GTK_WIDGET(web_view)) > 0) return;
    // Succeeds or fails, the view is revealed: a page that cannot answer is
    // shown as it is.
    webkit_web_view_call_async_javascript_function(
        web_view, AFTER_NEXT_RENDER.data(), static_cast<gssize>(AFTER_NEXT_RENDER.size()), nullptr,
        SHELL_WORLD, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer) {
            auto* view = WEBKIT_WEB_VIEW(source);
            GError* error = nullptr;
            // Hands over either a value or an error, and both must be released; neither changes
            // what follows.
            if (JSCValue* value = webkit_web_view_call_async_javascript_function_finish(view, result, &error))
                g_object_unref(value);
            g_clear_error(&error);
            reveal_soon(GTK_WIDGET(view));
        },
        nullptr);
}

std::string user_dir(const char* base, const std::string& package) {
    std::unique_ptr<char, decltype(&g_free)> path(g_build_filename(base, package.c_str(), nullptr),
                                                  g_free);
    return path.get();
}

// Returns a new reference, which the caller must take over.
WebKitWebContext* make_web_context(PetShell& pet) {
    const auto& package = pet.context.identity.package_name;
    // Storage (localStorage above all) persists only with a data directory.
    GObjectPtr<WebKitWebsiteDataManager> data(webkit_website_data_manager_new(
        "base-data-directory", user_dir(g_get_user_data_dir(), package).c_str(),
        "base-cache-directory", user_dir(g_get_user_cache_dir(), package).c_str(), nullptr));
    WebKitWebContext* web = webkit_web_context_new_with_website_data_manager(data.get());
    webkit_web_context_register_uri_scheme(
        web, std::string(APP_SCHEME).c_str(),
        [](WebKitURISchemeRequest* request, gpointer d) {
            // Page and policy are read from the shell at each request, not copied when the scheme
            // is registered.
            auto& shell = *static_cast<PetShell*>(d);
            answer_app_request(request, shell.context.page, shell.context.policy);
        },
        &pet, nullptr);
    if (pet.automation) allow_automation(web, pet);
    return web;
}

WebKitUserContentManager* make_content_manager(PetShell& pet) {
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    const std::string script(BRIDGE_SCRIPT);
    // Runs at document start, so the bridge is there before the page's own scripts, and in the top
    // frame only, so embedded frames do not get it.
    WebKitUserScript* bridge = webkit_user_script_new(
        script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, bridge);
    webkit_user_script_unref(bridge);
    const std::string handler(BRIDGE_HANDLER);
    webkit_user_content_manager_register_script_message_handler_with_reply(content,
                                                                           handler.c_str(), nullptr);
    // The handler's name is the signal's detail, so only messages sent to this handler arrive. The
    // callback keeps the address of the bridge, which must already exist.
    g_signal_connect(content, ("script-message-with-reply-received::" + handler).c_str(),
                     G_CALLBACK(on_page_message), &*pet.bridge);
    return content;
}

}  // namespace

void make_web_view(PetShell& pet) {
    GObjectPtr<WebKitWebContext> web(make_web_context(pet));
    // Made before the content manager, which takes its address. The view does not exist yet, so
    // its pointer starts null and is filled in below, before anything loads.
    pet.bridge.emplace(BridgeTarget{nullptr, std::string(pet.context.window.label),
                                    *pet.pet_window, pet.app, pet.context.capability});
    GObjectPtr<WebKitUserContentManager> content(make_content_manager(pet));
    GObjectPtr<WebKitSettings> settings(webkit_settings_new());
    webkit_settings_set_enable_webgl(settings.get(), TRUE);
    webkit_settings_set_enable_developer_extras(settings.get(), FALSE);

    // The context and the content manager can only be set at construction, hence g_object_new with
    // properties.
    GtkWidget* view = GTK_WIDGET(g_object_new(
        WEBKIT_TYPE_WEB_VIEW, "web-context", web.get(), "user-content-manager", content.get(),
        "settings", settings.get(), "is-controlled-by-automation", pet.automation, nullptr));
    pet.view = WEBKIT_WEB_VIEW(view);
    pet.bridge->view = pet.view;
    if (pet.context.window.transparent) {
        const GdkRGBA clear{0, 0, 0, 0};
        webkit_web_view_set_background_color(pet.view, &clear);
    }
    // Transparent and not hidden: the page of a hidden view gets no animation frames, and the
    // reveal waits for two.
    gtk_widget_set_opacity(view, 0.0);
    g_signal_connect(view, "load-changed", G_CALLBACK(reveal_when_loaded), nullptr);
    gtk_drag_dest_unset(view);
    g_signal_connect(view, "decide-policy", G_CALLBACK(keep_on_app_page), nullptr);
    g_signal_connect_swapped(view, "close",
                             G_CALLBACK(+[](gpointer d) { close_pet_window(*static_cast<PetShell*>(d)); }),
                             &pet);
    // The container takes over the view's floating reference, so `pet.view` is a borrowed pointer.
    gtk_container_add(GTK_CONTAINER(pet.window), view);
    // Comes last, so that the first load event and the first policy decision find their handlers
    // connected.
    webkit_web_view_load_uri(pet.view, page_uri(pet.context).c_str());
}

}  // namespace pemi::gtk
