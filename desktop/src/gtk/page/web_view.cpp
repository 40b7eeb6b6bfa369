#include "gtk/page/web_view.hpp"

#include <memory>
#include <string>
#include <string_view>

#include "core/bridge/bridge_script.hpp"
#include "gtk/page/app_scheme.hpp"
#include "gtk/page/automation.hpp"
#include "gtk/page/bridge_transport.hpp"
#include "gtk/page/web_view_lockdown.hpp"
#include "gtk/support/gobject_ptr.hpp"

namespace pemi::gtk {
namespace {

std::string page_uri(const core::Context& context) {
    return core::app_origin() + std::string(context.window.url);
}

// Until its scripts have run, the page paints its dark browser-mode background
// and furniture; in the transparent pet window that would flash as a dark box at
// every start. A user style sheet (it outranks the page's own rules) keeps the
// page clear until the load has finished, by when the scripts have chosen the
// page's mode. The web process applies its removal after the scripts' changes,
// so no frame in between can show the browser look.
constexpr const char* CLEAR_UNTIL_LOADED =
    "html, body, #stage { background: transparent !important; }"
    "body { visibility: hidden !important; }";

void add_clear_until_loaded(WebKitUserContentManager* content) {
    WebKitUserStyleSheet* sheet =
        webkit_user_style_sheet_new(CLEAR_UNTIL_LOADED, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                    WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
    webkit_user_content_manager_add_style_sheet(content, sheet);
    webkit_user_style_sheet_unref(sheet);
}

std::string user_dir(const char* base, const std::string& package) {
    std::unique_ptr<char, decltype(&g_free)> path(g_build_filename(base, package.c_str(), nullptr),
                                                  g_free);
    return path.get();
}

// One page of the app's own, kept open for the life of the process: no back
// and forward pages to keep, nothing fetched twice worth caching, no media,
// no audio and no text fields worth spell-checking. Each of these costs memory
// or start-up time in the web process and gives the pet nothing.
WebKitSettings* make_settings() {
    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_enable_webgl(settings, TRUE);
    webkit_settings_set_enable_page_cache(settings, FALSE);
    webkit_settings_set_enable_media(settings, FALSE);
    webkit_settings_set_enable_mediasource(settings, FALSE);
    webkit_settings_set_enable_webaudio(settings, FALSE);
    return settings;
}

// The page's process runs all day: past a modest size it releases what it can
// (caches, a full collection of the JavaScript heap), earlier and harder the
// bigger it grows. WebKit could also kill a process past a threshold; the pet
// must never vanish, so that stays off.
constexpr guint WEB_PROCESS_MEMORY_LIMIT_MB = 384;
constexpr double RELEASE_FROM = 0.33;        // of the limit: release what is cheap to release
constexpr double RELEASE_HARDER_FROM = 0.5;  // of the limit: release everything it can
constexpr double NEVER_KILL = 0;

using MemoryPressureSettings =
    std::unique_ptr<WebKitMemoryPressureSettings, decltype(&webkit_memory_pressure_settings_free)>;

MemoryPressureSettings make_memory_pressure_settings() {
    MemoryPressureSettings memory(webkit_memory_pressure_settings_new(),
                                  webkit_memory_pressure_settings_free);
    webkit_memory_pressure_settings_set_memory_limit(memory.get(), WEB_PROCESS_MEMORY_LIMIT_MB);
    webkit_memory_pressure_settings_set_conservative_threshold(memory.get(), RELEASE_FROM);
    webkit_memory_pressure_settings_set_strict_threshold(memory.get(), RELEASE_HARDER_FROM);
    webkit_memory_pressure_settings_set_kill_threshold(memory.get(), NEVER_KILL);
    return memory;
}

WebKitWebContext* make_web_context(const PageSetup& setup) {
    const auto& package = setup.context.identity.package_name;
    // Storage (localStorage above all) persists only with a data directory.
    GObjectPtr<WebKitWebsiteDataManager> data(webkit_website_data_manager_new(
        "base-data-directory", user_dir(g_get_user_data_dir(), package).c_str(),
        "base-cache-directory", user_dir(g_get_user_cache_dir(), package).c_str(), nullptr));
    const auto memory = make_memory_pressure_settings();
    auto* web =
        WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data.get(),
                                        "memory-pressure-settings", memory.get(), nullptr));
    webkit_web_context_set_cache_model(web, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    webkit_web_context_set_spell_checking_enabled(web, FALSE);
    sandbox_web_processes(web);
    webkit_web_context_register_uri_scheme(
        web, std::string(core::APP_SCHEME).c_str(),
        [](WebKitURISchemeRequest* request, gpointer d) {
            const auto& context = *static_cast<const core::Context*>(d);
            answer_app_request(request, context.page, context.policy);
        },
        const_cast<core::Context*>(&setup.context), nullptr);
    if (setup.automation)
        allow_automation(web, setup.context.identity, setup.driven_view, setup.close);
    return web;
}

WebKitUserContentManager* make_content_manager(const PageSetup& setup) {
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    const auto script = core::bridge_script(setup.context.window.label, bridge_transport());
    WebKitUserScript* bridge =
        webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, bridge);
    webkit_user_script_unref(bridge);
    add_clear_until_loaded(content);
    const std::string handler(BRIDGE_HANDLER);
    webkit_user_content_manager_register_script_message_handler_with_reply(content, handler.c_str(),
                                                                           nullptr);
    g_signal_connect(content, ("script-message-with-reply-received::" + handler).c_str(),
                     G_CALLBACK(on_page_message), &setup.bridge);
    return content;
}

}  // namespace

WebKitWebView* make_web_view(const PageSetup& setup) {
    GObjectPtr<WebKitWebContext> web(make_web_context(setup));
    GObjectPtr<WebKitUserContentManager> content(make_content_manager(setup));
    GObjectPtr<WebKitSettings> settings(make_settings());
    lock_down_settings(settings.get());

    auto* view = WEBKIT_WEB_VIEW(g_object_new(
        WEBKIT_TYPE_WEB_VIEW, "web-context", web.get(), "user-content-manager", content.get(),
        "settings", settings.get(), "is-controlled-by-automation", setup.automation, nullptr));
    setup.bridge.view = view;
    if (setup.context.window.transparent) {
        const GdkRGBA clear{0, 0, 0, 0};
        webkit_web_view_set_background_color(view, &clear);
    }
    gtk_drag_dest_unset(GTK_WIDGET(view));
    lock_down_view(view);
    g_signal_connect_data(
        view, "close", G_CALLBACK(+[](WebKitWebView*, gpointer d) {
            (*static_cast<std::function<void()>*>(d))();
        }),
        new std::function<void()>(setup.close),
        [](gpointer d, GClosure*) { delete static_cast<std::function<void()>*>(d); },
        GConnectFlags{});
    return view;
}

void load_app_page(WebKitWebView* view, const core::Context& context) {
    webkit_web_view_load_uri(view, page_uri(context).c_str());
}

void reload_app_page(WebKitWebView* view, const core::Context& context) {
    add_clear_until_loaded(webkit_web_view_get_user_content_manager(view));
    load_app_page(view, context);
}

void show_loaded_page(WebKitWebView* view) {
    webkit_user_content_manager_remove_all_style_sheets(
        webkit_web_view_get_user_content_manager(view));
}

}  // namespace pemi::gtk
