#pragma once

#include "gtk/app/backend_state.hpp"

namespace pemi::gtk {

// The web view in the pet window, loading the page; recovering when its web
// process dies, and telling it of monitor changes.
void make_pet_page(BackendState& backend);

}  // namespace pemi::gtk
