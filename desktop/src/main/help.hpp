#pragma once

#include <string_view>

namespace pemi_pet {

// What `pemi-pet --help` prints.
std::string_view help_text();

}  // namespace pemi_pet
