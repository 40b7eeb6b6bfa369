#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "config/security_policy.hpp"
#include "core/page/assets.hpp"

namespace pemi::core {

inline constexpr std::string_view PAGE_KEY = "/index.html";
inline constexpr std::string_view STYLE_NONCE_PLACEHOLDER = "__PEMI_STYLE_NONCE__";

struct AssetResponse {
    int status;
    std::string content_type;
    std::string body;
    std::optional<std::string> content_security_policy;
};

// The answer of the app scheme to one request. The page gets the composed
// policy and this load's nonce in place of the placeholder on its style element.
AssetResponse respond_to_request(std::string_view uri, const EmbeddedPage& page,
                                 std::span<const config::Directive> policy,
                                 std::string_view style_nonce);

}  // namespace pemi::core
