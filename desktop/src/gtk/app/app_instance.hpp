#pragma once

#include "gtk/app/backend_state.hpp"

namespace pemi::gtk {

// Answers the command lines of this start and of later ones: the first makes
// the pet window, a later plain start brings it to the front, and a later
// start with a request has the page (or the shell) carry it out.
void take_requests(BackendState& backend);

}  // namespace pemi::gtk
