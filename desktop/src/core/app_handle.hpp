#pragma once

#include <memory>
#include <string_view>

#include "core/result.hpp"
#include "core/window.hpp"

namespace pemi::core {

// The running application as the setup hook and the watcher reach it: its
// windows by label and the global cursor. Callable from any thread, like Window.
class AppHandle {
public:
    virtual ~AppHandle() = default;

    virtual std::shared_ptr<Window> window_by_label(std::string_view label) = 0;
    virtual Result<CursorPoint> cursor_position() = 0;
};

}  // namespace pemi::core
