#pragma once

#include "shell/app.hpp"

namespace pemi_pet {

// Identity, the pet window, the page's policy, the capability and the assets.
pemi::Context static_context(const pemi::EmbeddedPage& page);

}  // namespace pemi_pet
