#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

namespace pemi::core {

// The value of a message from outside (the page, another process), or
// discarded when it is not JSON or nests deeper than any valid message does.
// Copying a value recurses once per level, so a deeper one could overflow
// the stack.
nlohmann::json parse_shallow(std::string_view message);

}  // namespace pemi::core
