#pragma once

#include <webkit2/webkit2.h>

#include <string_view>

namespace pemi::gtk {

// Tells the page that something happened outside it: dispatches a DOM event of
// that name on its window. The name travels as an argument, never as script text.
void send_page_event(WebKitWebView* view, std::string_view name);

}  // namespace pemi::gtk
