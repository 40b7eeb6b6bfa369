#pragma once

#include <span>
#include <string>
#include <string_view>

#include "config/security_policy.hpp"

namespace pemi::core {

// The policy sent with the page: the configured directives in order, with the
// inline-script hashes added to script-src and this load's nonce to style-src.
std::string compose_policy(std::span<const config::Directive> policy,
                           std::span<const std::string_view> script_hashes,
                           std::string_view style_nonce);

// A fresh random nonce (128 bits, hex), one per page load.
std::string make_style_nonce();

}  // namespace pemi::core
