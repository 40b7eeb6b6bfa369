/*
 * Holds the pet window's settings as compile-time data, a plain struct and its one constant
 * instance.
 */
#pragma once

#include <string_view>

namespace pemi::config {

// The one pet window. Everything not listed here is the toolkit's default.
struct WindowConfig {
    std::string_view label;
    std::string_view title;
    std::string_view url;
    int width;
    int height;
    bool transparent;
    bool decorations;
    bool shadow;
    bool always_on_top;
    bool skip_taskbar;
    bool visible;
    bool focus;
    bool resizable;
};

// Designated initialisers must follow the members' declaration order. A member left out here would
// silently become false, 0 or an empty view.
inline constexpr WindowConfig PET_WINDOW{
    .label = "pemi",
    .title = "Pemi",
    .url = "index.html",
    .width = 360,
    .height = 420,
    .transparent = true,
    .decorations = false,
    .shadow = false,
    .always_on_top = true,
    .skip_taskbar = true,
    .visible = true,
    .focus = true,
    .resizable = true,
};

}  // namespace pemi::config
