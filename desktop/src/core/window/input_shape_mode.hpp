#pragma once

#include "core/window/backend_choice.hpp"

namespace pemi::core {

// How the pet window lets clicks pass outside the orb while no panel is open.
// It rests on what the window system tells of the cursor.
enum class InputShapeMode {
    // An X server of its own knows the cursor everywhere: the watcher follows
    // it and switches the whole window between catching and passing.
    whole_window,
    // A layer surface hears of the pointer only over itself: passing leaves
    // the orb's circle catching, and the watcher follows the last position
    // the surface saw.
    orb_following_cursor,
    // An X server behind XWayland hears of the cursor only while it is over
    // one of its own windows, and keeps the last position once it has left: a
    // window that passed everything would never hear it come back. The orb's
    // circle catches and the rest passes, whatever the cursor does.
    orb,
};

// `xwayland`: the X server offers the XWAYLAND extension (only asked of X11).
InputShapeMode choose_input_shape_mode(DisplayBackend backend, bool xwayland);

}  // namespace pemi::core
