#include "core/page/software_gl.hpp"

#include <algorithm>
#include <cctype>
#include <string>

namespace pemi::core {
namespace {

// Mesa's llvmpipe and softpipe, the swrast name of Mesa's software driver, and
// Google's SwiftShader. A GPU's name can hold "LLVM" (its shader compiler), never these.
constexpr std::array<std::string_view, 4> SOFTWARE_RENDERERS{"llvmpipe", "softpipe", "swrast",
                                                             "swiftshader"};

}  // namespace

bool is_software_renderer(std::string_view renderer) {
    std::string lower(renderer);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::any_of(
        SOFTWARE_RENDERERS.begin(), SOFTWARE_RENDERERS.end(),
        [&](std::string_view name) { return lower.find(name) != std::string::npos; });
}

}  // namespace pemi::core
