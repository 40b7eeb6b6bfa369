#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>

#include "config/window_config.hpp"
#include "core/window/backend_choice.hpp"
#include "gtk/window/placement.hpp"

namespace pemi::gtk {

// The placement of the window system this start uses: an X11 window, which
// calls `refused_move` when the window manager put it elsewhere than asked,
// or a layer surface. Before the window is realized.
std::unique_ptr<Placement> make_placement(core::DisplayBackend display_backend, GtkWindow* window,
                                          const config::WindowConfig& config,
                                          std::function<void()> refused_move);

}  // namespace pemi::gtk
