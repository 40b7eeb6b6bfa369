#pragma once

#include <memory>
#include <string>

#include "gtk/wearable/wearable_connector.hpp"

namespace pemi::gtk {

// Gadgetbridge's exported database at `path`: read on the main loop right after
// it is made, again a second after its folder's copy of the file last changed
// (an export or a sync replaces the file), at local midnight (yesterday's
// reading stops being today's) and whenever poll_now asks. Connected while the
// newest sample is today's, waiting while it is older, offline when the file
// cannot be read (the last reading and success are kept).
std::unique_ptr<WearableConnector> make_gadgetbridge_connector(std::string path,
                                                               ConnectorReported reported);

}  // namespace pemi::gtk
