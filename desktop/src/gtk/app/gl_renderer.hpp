#pragma once

#include <optional>
#include <string>

namespace pemi::gtk {

// The name of the GL renderer this desktop's EGL gives a program (GL_RENDERER),
// or nothing when no context can be made. Asked in a short-lived child
// process; costs some tens of milliseconds at start.
std::optional<std::string> gl_renderer();

// On a software renderer, sets the environment that makes WebKit and Mesa
// cheaper there (core::SOFTWARE_GL_SETTINGS), leaving any variable the user has
// set alone. Must run before WebKit starts its processes, which inherit it.
void tune_for_software_gl();

}  // namespace pemi::gtk
