#pragma once

#include "gtk/app/backend_state.hpp"

namespace pemi::gtk {

// The web view in the pet window, loading the page; recovering when its web
// process dies, and telling it of monitor changes. While a dead page's
// successor loads, every click passes through the whole window, the app's
// page_lost hook runs and page calls wait for the new page.
void make_pet_page(BackendState& backend);

}  // namespace pemi::gtk
