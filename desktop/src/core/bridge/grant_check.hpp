#pragma once

#include <span>
#include <string_view>

namespace pemi::core {

struct Capability {
    std::span<const std::string_view> windows;
    std::span<const std::string_view> grants;
};

// Whether a page call `op` from the window labelled `window` is allowed.
bool is_granted(const Capability& capability, std::string_view window, std::string_view op);

}  // namespace pemi::core
