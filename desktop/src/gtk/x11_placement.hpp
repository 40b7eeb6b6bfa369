#pragma once

#include <gtk/gtk.h>

#include "core/requested_geometry.hpp"
#include "gtk/placement.hpp"

namespace pemi::gtk {

// An X11 window: moved and sized through the window manager, which applies a
// request a little later; until then the request is what is reported.
class X11Placement final : public Placement {
public:
    explicit X11Placement(GtkWindow* window) : m_window(window) {}

    std::optional<core::Monitor> current_monitor() override;
    core::Point position() override;
    core::Extent size() override;
    void move_to(core::Point position) override;
    void resize(int width, int height) override;
    void configured() override;

private:
    GtkWindow* m_window;
    // Moves and resizes asked for that the window manager has not applied yet.
    core::RequestedGeometry m_requested;
};

}  // namespace pemi::gtk
