#pragma once

#include <chrono>
#include <optional>

namespace pemi::core {

// The physical keys of a paste, as X11 and Wayland number them (evdev + 8):
// V and Insert, wherever a keyboard layout puts its letters.
inline constexpr unsigned V_KEYCODE = 55;
inline constexpr unsigned INSERT_KEYCODE = 118;

struct KeyPress {
    unsigned keycode = 0;
    // The layout's own letter or key, where it has one (a Latin layout's V,
    // wherever that layout puts it).
    bool names_v = false;
    bool names_insert = false;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};

// Ctrl+V or Shift+Insert.
bool is_paste_key(const KeyPress& key);

// The clipboard is read for the page only this soon after a paste key was
// pressed in the pet's own window: no page script reads it unasked.
inline constexpr std::chrono::milliseconds PASTE_READ_WINDOW{1000};

bool may_read_clipboard(std::optional<std::chrono::steady_clock::time_point> last_paste_key,
                        std::chrono::steady_clock::time_point now);

}  // namespace pemi::core
