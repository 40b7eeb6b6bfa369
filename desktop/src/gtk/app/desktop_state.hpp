#pragma once

#include "gtk/app/backend_state.hpp"

namespace pemi::gtk {

// Tells the page whether it is out of sight and whether the desktop asks for
// quiet ("pemi:desktop-state"); sent again whenever a page has loaded.
void tell_page_desktop_state(BackendState& backend);

}  // namespace pemi::gtk
