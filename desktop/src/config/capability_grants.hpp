#pragma once

#include <string_view>

namespace pemi::config {

// The capability: page calls the pet window may make. A name ending in ".*"
// grants a whole family of facilities (events, menus, paths, ...); window
// operations are granted one by one, so no setter slips in with the queries.
// Some grants have no operation behind them in this program; the bridge
// rejects those as unavailable.
inline constexpr std::string_view CAPABILITY_WINDOWS[] = {"pemi"};

inline constexpr std::string_view CAPABILITY_GRANTS[] = {
    "app.*",
    "event.*",
    "image.*",
    "menu.*",
    "path.*",
    "resources.*",
    "tray.*",
    "webview.*",
    "window.available_monitors",
    "window.current_monitor",
    "window.primary_monitor",
    "window.monitor_from_point",
    "window.cursor_position",
    "window.all_windows",
    "window.inner_position",
    "window.outer_position",
    "window.inner_size",
    "window.outer_size",
    "window.scale_factor",
    "window.title",
    "window.theme",
    "window.is_always_on_top",
    "window.is_closable",
    "window.is_decorated",
    "window.is_enabled",
    "window.is_focused",
    "window.is_fullscreen",
    "window.is_maximizable",
    "window.is_maximized",
    "window.is_minimizable",
    "window.is_minimized",
    "window.is_resizable",
    "window.is_visible",
    "window.set_position",
    "window.set_size",
    "window.set_drawn_area",
    "window.start_dragging",
    "window.set_always_on_top",
    "window.minimize",
    "window.close",
    "window.clipboard_image",
    "window.announce",
};

}  // namespace pemi::config
