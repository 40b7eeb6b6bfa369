/*
 * Writes the policy text, directives parted by "; " and sources by spaces, and draws the nonce
 * that goes into it.
 */
#include "core/page/content_policy.hpp"

#include <random>

namespace pemi::core {

std::string compose_policy(std::span<const config::Directive> policy,
                           std::span<const std::string_view> script_hashes,
                           std::string_view style_nonce) {
    std::string text;
    const auto add_source = [&text](std::string_view source) {
        text += ' ';
        text += source;
    };
    for (const auto& directive : policy) {
        if (!text.empty()) text += "; ";
        text += directive.name;
        for (const auto& source : directive.sources) add_source(source);
        if (directive.name == "script-src")
            for (const auto hash : script_hashes) add_source(hash);
        if (directive.name == "style-src") {
            // `add_source` puts the space before the token; the rest is appended directly so that
            // no space splits it: nonce "ab" gives " 'nonce-ab'".
            add_source("'nonce-");
            text += style_nonce;
            text += '\'';
        }
    }
    return text;
}

std::string make_style_nonce() {
    static constexpr char HEX[] = "0123456789abcdef";
    std::random_device entropy;
    std::string nonce;
    // Four words of 32 bits give eight digits each, 32 in all. The lowest nibble comes first, so
    // 0x1234abcd is written "dcba4321".
    for (int word = 0; word < 4; ++word) {
        auto bits = static_cast<std::uint32_t>(entropy());
        for (int nibble = 0; nibble < 8; ++nibble, bits >>= 4) nonce += HEX[bits & 0xf];
    }
    return nonce;
}

}  // namespace pemi::core
