#pragma once

#include "gtk/app/backend_state.hpp"

namespace pemi::gtk {

// The pet's toplevel, placed by this start's window system, with the setup
// hook waiting for its first map and the step-aside following the desktop.
void make_pet_window(BackendState& backend);
void close_pet_window(BackendState& backend);

}  // namespace pemi::gtk
