#pragma once

#include "core/app/context.hpp"

namespace pemi_pet {

// Identity, the pet window, the page's policy, the capability and the assets.
pemi::core::Context static_context(const pemi::core::EmbeddedPage& page);

}  // namespace pemi_pet
