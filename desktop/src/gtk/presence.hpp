#pragma once

#include <glib.h>

#include <chrono>
#include <optional>

#include "core/step_aside.hpp"

namespace pemi::gtk {

struct BackendState;

// Whether the pet's window is on the screen, and what the page is told about
// it. Nothing of this is stored: every start shows the pet.
struct Presence {
    // What the desktop says about the focused window (full_screen_watch).
    std::optional<core::FocusedWindow> focused;
    bool hidden_on_demand = false;
    std::optional<std::chrono::system_clock::time_point> hidden_until;
    guint hide_timer = 0;
    // What the window shows now, and where it was when it left.
    core::HiddenBecause applied = core::HiddenBecause::none;
    core::ScreenRect kept;
    // Shown again, and not yet re-placed after its map.
    bool returning = false;
    // The desktop asks for no interruptions (do_not_disturb).
    bool do_not_disturb = false;
    // The desktop's watches are set up (at the first map).
    bool watching = false;
};

// Once the window is first mapped and placed, follows the desktop's
// full-screen windows and its "do not disturb", and the window's own moves.
void watch_presence(BackendState& backend);

// Follows the facts: hides the window when they say so, or brings it back
// where it was, without taking the focus. UI thread.
void update_presence(BackendState& backend);

// `pemi-pet hide [MINUTES]` and `pemi-pet show`. UI thread.
void hide_on_demand(BackendState& backend, std::optional<double> minutes);
void show_on_demand(BackendState& backend);

// Tells the page whether it is out of sight and whether the desktop asks for
// quiet; sent again whenever a page has loaded. UI thread.
void tell_page_presence(BackendState& backend);

// Re-places the window once it is mapped again. Called from its map event.
void window_mapped(BackendState& backend);

}  // namespace pemi::gtk
