#pragma once

#include "gtk/backend_state.hpp"

namespace pemi::gtk {

// When a monitor is added or removed, or the layout or resolution changes, the
// page hears "pemi:monitors-changed" and brings the pet back onto a monitor.
void watch_monitors(BackendState& backend);

}  // namespace pemi::gtk
