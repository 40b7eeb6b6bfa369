#pragma once

#include "core/result.hpp"

namespace pemi::core {

// Which window system the pet is asked to use on its command line.
enum class WindowBackend {
    automatic,    // a layer surface where the Wayland session offers one, else X11
    layer_shell,  // a layer surface of the Wayland session, or nothing
    x11,          // an X11 window (through XWayland on a Wayland desktop)
};

// The one the process then uses: GDK opens one display backend per process.
enum class DisplayBackend { layer_shell, x11 };

// What the desktop session offers.
struct Session {
    bool wayland = false;              // WAYLAND_DISPLAY names a display
    bool layer_shell_offered = false;  // its compositor offers zwlr_layer_shell_v1
};

Result<DisplayBackend> choose_display_backend(WindowBackend asked, const Session& session);

}  // namespace pemi::core
