#pragma once

#include <memory>

#include "core/app/runtime.hpp"

namespace pemi::gtk {

// The GTK 3 + WebKitGTK runtime. One instance of the app runs per desktop
// session: it takes the app's name on the session bus, and later starts hand
// their requests to it there. With RunOptions::automation WebKitWebDriver may
// drive the pet window's web view; without it no automation or inspector is
// possible. The window system is chosen before GTK opens a display
// (core::choose_display_backend over the command line, WAYLAND_DISPLAY and
// wayland_probe), and GDK is held to it.
std::unique_ptr<core::Runtime> make_runtime();

}  // namespace pemi::gtk
