#pragma once

#include <gtk/gtk.h>

#include <chrono>
#include <functional>
#include <optional>

#include "core/desktop/step_aside_rule.hpp"
#include "gtk/window/pet_window.hpp"

namespace pemi::gtk {

// Whether the pet's window is on the screen: it steps aside for a full-screen
// window on its monitor and while the user asked it to hide, and comes back
// where it was, without taking the focus. Also follows whether the desktop asks
// for quiet. Out of sight, the window is hidden as a minimised one is: it
// catches no clicks and its page draws nothing. A hiding asked for with
// minutes ends by the wall clock, looked at again when the machine wakes.
// Nothing of this is stored: every start shows the pet. UI thread.
class StepAside {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    struct Hooks {
        // Hidden or shown, or the desktop's quiet changed.
        std::function<void()> changed;
        // Back on the screen and placed again after its map.
        std::function<void()> back;
    };

    StepAside(GtkWindow* window, PetWindow& pet, bool focus_on_map, Hooks hooks);
    StepAside(const StepAside&) = delete;
    StepAside& operator=(const StepAside&) = delete;

    // Once the window is first mapped and placed, the desktop's full-screen
    // windows and its "do not disturb" are followed, and the window's own
    // moves; every later map is the pet coming back.
    void follow();
    // The window is gone: nothing reaches it any more.
    void forget() { m_window = nullptr; }

    // Follows the facts: hides the window when they say so, or brings it back.
    void update();
    // `pemi-pet hide [MINUTES]` and `pemi-pet show`.
    void hide_on_demand(std::optional<double> minutes);
    void show_on_demand();

    core::HiddenBecause hidden_now() const { return m_hidden_now; }
    bool hidden_on_demand() const { return m_hidden_on_demand; }
    std::optional<TimePoint> hidden_until() const { return m_hidden_until; }
    bool do_not_disturb() const { return m_do_not_disturb; }

private:
    std::optional<core::ScreenRect> pet_rect();
    void leave();
    void come_back();
    void mapped();
    void end_hide_timer();
    void end_hiding_when_due();
    void focused_window_is(std::optional<core::FocusedWindow> focused);
    void quiet_is(bool quiet);

    GtkWindow* m_window;  // owned by GTK; null once gone
    PetWindow& m_pet;
    bool m_focus_on_map;
    Hooks m_hooks;
    // What the desktop says about the focused window.
    std::optional<core::FocusedWindow> m_focused;
    bool m_hidden_on_demand = false;
    std::optional<TimePoint> m_hidden_until;
    guint m_hide_timer = 0;
    // Why the window is out of sight now (none: it shows), and where it was
    // when it left.
    core::HiddenBecause m_hidden_now = core::HiddenBecause::none;
    core::ScreenRect m_left_from;
    // Shown again, and not yet placed again after its map.
    bool m_returning = false;
    // The desktop asks for no interruptions.
    bool m_do_not_disturb = false;
    // The desktop's watches are set up (at the first map).
    bool m_following_desktop = false;
};

}  // namespace pemi::gtk
