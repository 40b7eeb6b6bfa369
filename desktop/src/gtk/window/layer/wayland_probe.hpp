#pragma once

namespace pemi::gtk {

// True when the Wayland display of WAYLAND_DISPLAY answers and its compositor
// offers the layer shell (zwlr_layer_shell_v1). A short connection of its own,
// closed again before GTK opens its display.
bool wayland_offers_layer_shell();

}  // namespace pemi::gtk
