#pragma once

#include <gtk/gtk.h>

#include "core/window/drawn_area.hpp"

namespace pemi::gtk {

// Without a compositor the window's transparent pixels show black. While none
// runs, the window is clipped (its X bounding shape, which also bounds its
// input) to what the page draws: the orb's circle, the bubble while a line is
// up, all of it while a panel is open. When a compositor appears the clip goes.
// UI thread only.
class ShapeClip {
public:
    explicit ShapeClip(GtkWindow* window) : m_window(window) {}

    void forget() { m_window = nullptr; }
    void set_area(const core::DrawnArea& area);
    // The window's size or the screen's compositing changed.
    void refresh();

    bool clipped() const { return m_clipped; }

private:
    GtkWindow* m_window;
    core::DrawnArea m_area;
    bool m_clipped = false;
    core::DrawnArea m_applied_area;
    core::Extent m_applied_size;
};

}  // namespace pemi::gtk
