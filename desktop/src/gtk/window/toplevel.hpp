#pragma once

#include <gtk/gtk.h>

#include "config/window_config.hpp"

namespace pemi::gtk {

// The pet's toplevel as configured: titled, sized, undecorated, above others,
// out of the taskbar and pager, transparent where asked; files dragged over
// it land on it and go nowhere. Owned by GTK.
GtkWindow* make_toplevel(const config::WindowConfig& config);

}  // namespace pemi::gtk
