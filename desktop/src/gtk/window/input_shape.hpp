#pragma once

#include <gtk/gtk.h>

#include "core/result.hpp"
#include "core/window/input_shape_mode.hpp"

namespace pemi::gtk {

// Where the window takes mouse events: everywhere, or only where it must (they
// pass to whatever lies below). The watcher asks for one or the other as the
// cursor comes and goes; a hold lets everything pass whatever it asks, while
// there is no page to take a click, and its release brings back the last
// thing asked. UI thread only.
class InputShape {
public:
    // Passing leaves nothing catching in the whole-window mode, else the
    // orb's circle. Where the cursor cannot be known until it comes over the
    // window (the orb modes), the window starts out passing clicks outside
    // the orb.
    InputShape(GtkWindow* window, core::InputShapeMode mode)
        : m_window(window),
          m_leaves_orb(mode != core::InputShapeMode::whole_window),
          m_wanted_passing(m_leaves_orb) {}

    void forget() { m_window = nullptr; }
    core::Status want_passing(bool passing);
    void hold_passing();
    void release();
    bool held() const { return m_held; }
    // The window's size changed: the orb's circle follows it.
    void resized();
    // The window was mapped (again): it takes the shape last asked for, or
    // the hold's, whatever the window system reset at the map.
    void mapped();

private:
    core::Status apply(bool passing);

    GtkWindow* m_window;
    bool m_leaves_orb;
    bool m_wanted_passing;
    bool m_held = false;
};

}  // namespace pemi::gtk
