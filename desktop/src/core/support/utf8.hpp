#pragma once

#include <string_view>

namespace pemi::core {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool valid_utf8(std::string_view text);

}  // namespace pemi::core
