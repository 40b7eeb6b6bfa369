#pragma once

#include <string>
#include <string_view>

#include "core/result.hpp"

namespace pemi::gtk {

// 32 bytes from the kernel's random source as base64url without padding (43
// characters): an OAuth state or a PKCE verifier.
core::Result<std::string> random_text();

// The PKCE S256 challenge of `verifier`: base64url(SHA-256(verifier)), unpadded.
std::string pkce_challenge(std::string_view verifier);

}  // namespace pemi::gtk
