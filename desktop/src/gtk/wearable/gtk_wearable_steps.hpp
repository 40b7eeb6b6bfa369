#pragma once

#include <memory>

#include "core/wearable/wearable_steps.hpp"

namespace pemi::gtk {

// `pemi-pet connect` and `disconnect` on this desktop: sign-in through the
// user's browser (xdg-open), secrets in the Secret Service (libsecret), the
// remembered connections in $XDG_CONFIG_HOME/pemi-pet/connections.json.
std::unique_ptr<core::WearableSteps> make_wearable_steps();

}  // namespace pemi::gtk
