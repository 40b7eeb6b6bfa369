/*
 * Picks the mode from the backend first; `xwayland` counts only when that is X11.
 */
#include "core/window/input_shape_mode.hpp"

namespace pemi::core {

InputShapeMode choose_input_shape_mode(DisplayBackend backend, bool xwayland) {
    if (backend == DisplayBackend::layer_shell) return InputShapeMode::orb_following_cursor;
    return xwayland ? InputShapeMode::orb : InputShapeMode::whole_window;
}

}  // namespace pemi::core
