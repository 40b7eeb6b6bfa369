/*
 * Checks the text of the page's content policy and the nonce that goes into it.
 */
#include "core/page/content_policy.hpp"

#include <gtest/gtest.h>

#include <set>

#include "config/security_policy.hpp"

namespace {

TEST(ContentPolicy, ComposesDirectivesInOrderWithHashesAndNonce) {
    const auto policy = pemi::config::security_policy("https://brief.example");
    const std::string_view hashes[] = {"'sha256-AAA='", "'sha256-BBB='"};

    // Comparing the whole string fixes the order too: script hashes follow the sources of
    // script-src, and the nonce goes to style-src alone.
    EXPECT_EQ(pemi::core::compose_policy(policy, hashes, "n0nce"),
              "default-src 'self'; "
              "script-src 'self' 'unsafe-inline' 'sha256-AAA=' 'sha256-BBB='; "
              "connect-src 'self' https://brief.example http://localhost:11434 "
              "http://127.0.0.1:11434; "
              "style-src 'self' 'unsafe-inline' 'nonce-n0nce'; "
              "img-src 'self' data:");
}

TEST(ContentPolicy, NonceIsFreshForEveryLoad) {
    // A set keeps one copy of a repeated nonce, so 64 entries at the end mean no two loads shared
    // one.
    std::set<std::string> seen;
    for (int load = 0; load < 64; ++load) {
        const auto nonce = pemi::core::make_style_nonce();
        EXPECT_EQ(nonce.size(), 32u);
        EXPECT_EQ(nonce.find_first_not_of("0123456789abcdef"), std::string::npos) << nonce;
        seen.insert(nonce);
    }
    EXPECT_EQ(seen.size(), 64u);
}

}  // namespace
