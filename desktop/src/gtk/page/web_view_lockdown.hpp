#pragma once

#include <webkit2/webkit2.h>

namespace pemi::gtk {

// Settings that leave the page no developer tools and no camera or microphone.
void lock_down_settings(WebKitSettings* settings);

// What the page may ask of its view and is refused: leaving the app's own
// origin, new windows, every permission, WebKit's own context menu.
void lock_down_view(WebKitWebView* view);

// Runs the web processes in WebKit's bubblewrap sandbox where this system can
// make its namespaces. Before the context starts any process.
void sandbox_web_processes(WebKitWebContext* web);

}  // namespace pemi::gtk
