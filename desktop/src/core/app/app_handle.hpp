#pragma once

#include <memory>
#include <string_view>

#include "core/result.hpp"
#include "core/window/input_shape_mode.hpp"
#include "core/window/window.hpp"

namespace pemi::core {

// The running application as the setup hook and the watcher reach it: its
// windows by label, the global cursor, how its window lets clicks pass, and
// whether its window is on the screen. Callable from any thread, like Window.
class AppHandle {
public:
    virtual ~AppHandle() = default;

    virtual std::shared_ptr<Window> window_by_label(std::string_view label) = 0;
    virtual Result<CursorPoint> cursor_position() = 0;
    // Fixed once the window exists.
    virtual InputShapeMode input_shape_mode() = 0;
    // Blocks the calling thread while the pet's window is off the screen
    // (stepped aside or hidden); returns at once while it shows. Never call
    // it from the UI thread.
    virtual void wait_until_shown() {}
};

}  // namespace pemi::core
