#pragma once

#include <optional>
#include <string_view>

#include "core/result.hpp"
#include "core/window/input_shape_mode.hpp"
#include "core/window/window.hpp"

namespace pemi::gtk {

// Where the pet window sits and how it is moved and sized: what differs
// between an X11 window, which the window manager places, and a layer
// surface, which sits at margins from its output's corner. Positions and sizes
// in physical pixels, as the Window interface speaks them; sizes are asked
// for in logical pixels. UI thread only, and only while the window exists.
class Placement {
public:
    virtual ~Placement() = default;

    virtual std::optional<core::Monitor> current_monitor() = 0;
    virtual core::Point position() = 0;
    virtual core::Extent size() = 0;
    virtual void move_to(core::Point position) = 0;
    virtual void resize(int width, int height) = 0;
    // The window's geometry changed (a configure event).
    virtual void configured() = 0;
    // How clicks pass outside the orb: it rests on what this window system
    // tells of the cursor. Fixed once the placement exists.
    virtual core::InputShapeMode input_shape_mode() const = 0;
    // Where the cursor is, in physical pixels, as far as this window system
    // tells.
    virtual core::Result<core::CursorPoint> cursor() = 0;
    // The window system closed the window's surface, and the window stays
    // (core::outside_close): the placement shows it again where it can.
    virtual void surface_closed() {}
    // Gives the window the keyboard, on behalf of a request that carried a
    // startup notification id (empty when it carried none).
    virtual void take_keyboard_focus(std::string_view startup_id) = 0;
    // The window is gone: nothing may reach it any more.
    virtual void forget() {}
};

}  // namespace pemi::gtk
