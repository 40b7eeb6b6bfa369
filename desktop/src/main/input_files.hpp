#pragma once

#include <string>
#include <string_view>

#include "core/result.hpp"

namespace pemi_pet {

// Reads the file at `path`, or standard input for "-", refusing more than
// MAX_INPUT_BYTES: it stops reading there instead of taking in the rest.
pemi::core::Result<std::string> read_input_file(std::string_view path);

}  // namespace pemi_pet
