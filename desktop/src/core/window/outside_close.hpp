#pragma once

#include "core/window/backend_choice.hpp"

namespace pemi::core {

// What a close Pemi did not ask for does. A window manager's close ends
// Pemi. A compositor closes a layer surface when the surface's output goes:
// the pet then belongs on another output, not gone. While Pemi is ending,
// every close lets the window go.
enum class OutsideClose { ends_pemi, keeps_window };

OutsideClose outside_close(DisplayBackend backend, bool ending);

}  // namespace pemi::core
