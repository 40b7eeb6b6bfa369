#pragma once

#include <gtk/gtk.h>

#include "core/result.hpp"

namespace pemi::gtk {

// Where the window takes mouse events: everywhere, or nowhere (they pass to
// whatever lies below). The watcher asks for one or the other as the cursor
// comes and goes; a hold lets everything pass whatever it asks, while there is
// no page to take a click, and its release brings back the last thing asked.
// UI thread only.
class InputShape {
public:
    explicit InputShape(GtkWindow* window) : m_window(window) {}

    void forget() { m_window = nullptr; }
    core::Status want_passing(bool passing);
    void hold_passing();
    void release();
    bool held() const { return m_held; }

private:
    core::Status apply(bool passing);

    GtkWindow* m_window;
    bool m_wanted_passing = false;
    bool m_held = false;
};

}  // namespace pemi::gtk
