#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <optional>

#include "core/geometry.hpp"

namespace pemi::gtk {

// The pointer as a layer surface sees it. Wayland tells a client where the
// pointer is only over its own surface, relative to that surface, and GDK
// reports those surface coordinates as the screen position. Every pointer
// event of the pet's surface gets its screen position back here (the surface's
// place plus the event's coordinates) before GTK hands it on, so the page's
// drag measures screen deltas as on X11. Over other clients' windows the
// pointer cannot be known: the last position seen over the pet stands for it.
// UI thread only.
class LayerPointer {
public:
    struct Surface {
        // The surface's top-left in logical pixels as the compositor last got it.
        std::function<core::Point()> shown_origin;
        // Whether a button is held over the surface now.
        std::function<void(bool held)> button_held;
    };

    LayerPointer(GtkWindow* window, Surface surface)
        : m_window(window), m_surface(std::move(surface)) {}

    // Takes GDK's events before GTK does. Once, after gtk_init.
    void install();
    void forget() { m_window = nullptr; }
    // The last position seen over the pet's surface, in physical pixels.
    std::optional<core::CursorPoint> last_seen() const;

private:
    void take(GdkEvent* event);

    GtkWindow* m_window;
    Surface m_surface;
    std::optional<core::CursorPoint> m_last;  // logical
    bool m_button_held = false;
    core::Point m_press_origin;  // the surface's place when the press began
};

}  // namespace pemi::gtk
