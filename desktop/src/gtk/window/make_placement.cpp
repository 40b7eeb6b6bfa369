/*
 * Picks the placement by backend: x11 gets an X11Placement that is given `refused_move` before it
 * is handed out; any other value gets a LayerPlacement sized from `config`, and `refused_move` is
 * dropped uncalled.
 */
#include "gtk/window/make_placement.hpp"

#include "gtk/window/layer/layer_placement.hpp"
#include "gtk/window/x11/x11_placement.hpp"

namespace pemi::gtk {

std::unique_ptr<Placement> make_placement(core::DisplayBackend display_backend, GtkWindow* window,
                                          const config::WindowConfig& config,
                                          std::function<void()> refused_move) {
    if (display_backend == core::DisplayBackend::x11) {
        auto x11 = std::make_unique<X11Placement>(window);
        x11->on_refused_move(std::move(refused_move));
        return x11;
    }
    return std::make_unique<LayerPlacement>(window, config.width, config.height);
}

}  // namespace pemi::gtk
