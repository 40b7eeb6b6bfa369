#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "gtk/app_scheme.hpp"
#include "gtk/bridge_script.hpp"
#include "gtk/gobject_ptr.hpp"
#include "gtk/gtk_shell.hpp"
#include "gtk/immortal.hpp"
#include "gtk/page_bridge.hpp"
#include "gtk/pet_window.hpp"
#include "gtk/runtime.hpp"
#include "gtk/ui_thread.hpp"

namespace pemi::gtk {
namespace {

struct PetShell {
    PetShell(App app_, Context context_, bool automation_)
        : app(std::move(app_)), context(std::move(context_)), automation(automation_) {}

    App app;
    Context context;
    bool automation;
    GtkWindow* window = nullptr;  // owned by GTK
    WebKitWebView* view = nullptr;  // owned by the window
    std::shared_ptr<PetWindow> pet_window;
    std::optional<GtkShell> shell;
    std::optional<BridgeTarget> bridge;
    bool setup_called = false;
    std::optional<Error> failure;
};

std::string page_uri(const Context& context) {
    return std::string(APP_SCHEME) + "://" + std::string(APP_HOST) + "/" +
           std::string(context.window.url);
}

gboolean paint_transparent(GtkWidget*, cairo_t* cr, gpointer) {
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    return FALSE;
}

// The view stays on the app's own page: links, drops and scripts cannot take
// it elsewhere, and nothing opens new windows.
gboolean keep_on_app_page(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(navigation);
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        const std::string origin = std::string(APP_SCHEME) + "://" + std::string(APP_HOST) + "/";
        if (uri && std::string_view(uri).starts_with(origin)) {
            webkit_policy_decision_use(decision);
            return TRUE;
        }
    }
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

void run_setup_once(PetShell& pet) {
    if (pet.setup_called) return;
    pet.setup_called = true;
    if (!pet.app.setup) return;
    if (auto status = pet.app.setup(*pet.shell); !status) {
        pet.failure = status.error();
        gtk_main_quit();
    }
}

// openbox may clamp a position asked for before the window is mapped, so the
// setup hook, which places the window, waits for the map.
gboolean on_mapped(GtkWidget*, GdkEvent*, gpointer data) {
    run_setup_once(*static_cast<PetShell*>(data));
    return FALSE;
}

void on_destroyed(GtkWidget*, gpointer data) {
    auto& pet = *static_cast<PetShell*>(data);
    pet.pet_window->forget();
    pet.window = nullptr;
    gtk_main_quit();
}

void close_window(PetShell& pet) {
    if (pet.window) gtk_widget_destroy(GTK_WIDGET(pet.window));
}

WebKitWebView* hand_view_to_driver(WebKitAutomationSession*, gpointer data) {
    return static_cast<PetShell*>(data)->view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
    auto& pet = *static_cast<PetShell*>(data);
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, pet.context.identity.product_name.c_str());
    unsigned major = 0, minor = 0, micro = 0;
    std::sscanf(pet.context.identity.version.c_str(), "%u.%u.%u", &major, &minor, &micro);
    webkit_application_info_set_version(info, major, minor, micro);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(hand_view_to_driver), data);
    g_signal_connect_swapped(session, "will-close",
                             G_CALLBACK(+[](gpointer d) { close_window(*static_cast<PetShell*>(d)); }),
                             data);
}

std::string user_dir(const char* base, const std::string& package) {
    std::unique_ptr<char, decltype(&g_free)> path(g_build_filename(base, package.c_str(), nullptr),
                                                  g_free);
    return path.get();
}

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
            auto& shell = *static_cast<PetShell*>(d);
            answer_app_request(request, shell.context.page, shell.context.policy);
        },
        &pet, nullptr);
    if (pet.automation) {
        webkit_web_context_set_automation_allowed(web, TRUE);
        g_signal_connect(web, "automation-started", G_CALLBACK(on_automation_started), &pet);
    }
    return web;
}

WebKitUserContentManager* make_content_manager(PetShell& pet) {
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    const std::string script(BRIDGE_SCRIPT);
    WebKitUserScript* bridge = webkit_user_script_new(
        script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, bridge);
    webkit_user_script_unref(bridge);
    const std::string handler(BRIDGE_HANDLER);
    webkit_user_content_manager_register_script_message_handler_with_reply(content,
                                                                           handler.c_str(), nullptr);
    g_signal_connect(content, ("script-message-with-reply-received::" + handler).c_str(),
                     G_CALLBACK(on_page_message), &*pet.bridge);
    return content;
}

void make_window(PetShell& pet) {
    const auto& config = pet.context.window;
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    pet.window = GTK_WINDOW(window);
    gtk_window_set_title(pet.window, std::string(config.title).c_str());
    gtk_window_set_default_size(pet.window, config.width, config.height);
    gtk_window_set_decorated(pet.window, config.decorations);
    gtk_window_set_keep_above(pet.window, config.always_on_top);
    gtk_window_set_skip_taskbar_hint(pet.window, config.skip_taskbar);
    gtk_window_set_skip_pager_hint(pet.window, config.skip_taskbar);
    gtk_window_set_accept_focus(pet.window, TRUE);
    gtk_window_set_focus_on_map(pet.window, config.focus);
    gtk_window_set_resizable(pet.window, config.resizable);
    if (config.transparent) {
        if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window)))
            gtk_widget_set_visual(window, rgba);
        gtk_widget_set_app_paintable(window, TRUE);
        g_signal_connect(window, "draw", G_CALLBACK(paint_transparent), nullptr);
    }
    // Files dragged over the pet land on the window, which takes and drops
    // them; the page never sees them.
    static GtkTargetEntry files{const_cast<char*>("text/uri-list"), 0, 0};
    gtk_drag_dest_set(window, GTK_DEST_DEFAULT_ALL, &files, 1, GDK_ACTION_COPY);
    g_signal_connect(window, "map-event", G_CALLBACK(on_mapped), &pet);
    g_signal_connect(window, "destroy", G_CALLBACK(on_destroyed), &pet);

    pet.pet_window = std::make_shared<PetWindow>(pet.window);
    pet.shell.emplace(std::string(config.label), pet.pet_window);
}

void make_view(PetShell& pet) {
    GObjectPtr<WebKitWebContext> web(make_web_context(pet));
    pet.bridge.emplace(BridgeTarget{nullptr, std::string(pet.context.window.label),
                                    *pet.pet_window, pet.app, pet.context.capability});
    GObjectPtr<WebKitUserContentManager> content(make_content_manager(pet));
    GObjectPtr<WebKitSettings> settings(webkit_settings_new());
    webkit_settings_set_enable_webgl(settings.get(), TRUE);
    webkit_settings_set_enable_developer_extras(settings.get(), FALSE);

    GtkWidget* view = GTK_WIDGET(g_object_new(
        WEBKIT_TYPE_WEB_VIEW, "web-context", web.get(), "user-content-manager", content.get(),
        "settings", settings.get(), "is-controlled-by-automation", pet.automation, nullptr));
    pet.view = WEBKIT_WEB_VIEW(view);
    pet.bridge->view = pet.view;
    if (pet.context.window.transparent) {
        const GdkRGBA clear{0, 0, 0, 0};
        webkit_web_view_set_background_color(pet.view, &clear);
    }
    gtk_drag_dest_unset(view);
    g_signal_connect(view, "decide-policy", G_CALLBACK(keep_on_app_page), nullptr);
    g_signal_connect_swapped(view, "close",
                             G_CALLBACK(+[](gpointer d) { close_window(*static_cast<PetShell*>(d)); }),
                             &pet);
    gtk_container_add(GTK_CONTAINER(pet.window), view);
    webkit_web_view_load_uri(pet.view, page_uri(pet.context).c_str());
}

class GtkRuntime final : public Runtime {
public:
    explicit GtkRuntime(bool automation) : m_automation(automation) {}

    Status run(App app, const Context& context) override {
        // These variables open a remote inspector in any WebKitGTK program.
        if (!m_automation) {
            g_unsetenv("WEBKIT_INSPECTOR_SERVER");
            g_unsetenv("WEBKIT_INSPECTOR_HTTP_SERVER");
        }
        // Wayland lets no client place its own window or keep it above
        // others; XWayland does.
        gdk_set_allowed_backends("x11");
        g_set_prgname(context.identity.package_name.c_str());
        g_set_application_name(context.identity.product_name.c_str());
        if (!gtk_init_check(nullptr, nullptr)) {
            const char* display = g_getenv("DISPLAY");
            return fail(std::string("cannot open the X11 display ") +
                        (display && *display ? display : "(DISPLAY is not set)"));
        }
        mark_ui_thread();

        static Immortal<PetShell> holder(std::move(app), context, m_automation);
        auto& pet = holder.get();
        make_window(pet);
        make_view(pet);
        if (context.window.visible) gtk_widget_show_all(GTK_WIDGET(pet.window));
        gtk_main();
        if (pet.failure) return *pet.failure;
        return done();
    }

private:
    bool m_automation;
};

}  // namespace

std::unique_ptr<Runtime> make_runtime(int argc, char** argv) {
    bool automation = false;
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--automation") automation = true;
    return std::make_unique<GtkRuntime>(automation);
}

}  // namespace pemi::gtk
