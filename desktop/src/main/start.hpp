#pragma once

#include <ostream>

#include "shell/app.hpp"

namespace pemi_pet {

// The start-up sequence. Returns the process exit code; a failure to run is
// reported on `errors`.
int start(pemi::Runtime& runtime, const pemi::EmbeddedPage& page, std::ostream& errors);

}  // namespace pemi_pet
