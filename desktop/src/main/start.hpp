#pragma once

#include <ostream>

#include "core/app.hpp"

namespace pemi_pet {

// The start-up sequence. Returns the process exit code; a failure to run is
// reported on `errors`.
int start(pemi::core::Runtime& runtime, const pemi::core::EmbeddedPage& page, std::ostream& errors);

}  // namespace pemi_pet
