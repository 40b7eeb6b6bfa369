/*
 * Runs a one-line script in the view and returns at once; no callback is passed, so callers learn
 * nothing of the outcome.
 */
#include "gtk/page/page_events.hpp"

#include <string>

namespace pemi::gtk {

void send_page_event(WebKitWebView* view, std::string_view name) {
    if (!view) return;
    // A string_view need not be null-terminated, but the "s" format below reads up to a null.
    const std::string event(name);
    GVariantDict args;
    g_variant_dict_init(&args, nullptr);
    g_variant_dict_insert(&args, "name", "s", event.c_str());
    webkit_web_view_call_async_javascript_function(
        view, "window.dispatchEvent(new CustomEvent(name));", -1, g_variant_dict_end(&args),
        nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace pemi::gtk
