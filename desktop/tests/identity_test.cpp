/*
 * Checks the chain from service origin to domain, to bundle identifier, to application id, each on
 * a table of cases.
 */
#include "config/identity.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Identity, DerivesDomainBundleAndDescriptionFromTheServiceOrigin) {
    // Scheme, port and trailing slash are dropped, and an origin without a scheme passes
    // unchanged. The bundle reverses the domain's parts and adds the package name, for a numeric
    // address too.
    const struct {
        const char* origin;
        const char* domain;
        const char* bundle;
    } cases[] = {
        {"https://talvek.example", "talvek.example", "example.talvek.pemi-pet"},
        {"https://pet.talvek.example/", "pet.talvek.example", "example.talvek.pet.pemi-pet"},
        {"http://127.0.0.1:8123", "127.0.0.1", "1.0.0.127.pemi-pet"},
        {"localhost", "localhost", "localhost.pemi-pet"},
    };
    for (const auto& c : cases) {
        const auto domain = pemi::config::maker_domain(c.origin);
        EXPECT_EQ(domain, c.domain) << c.origin;
        EXPECT_EQ(pemi::config::bundle_identifier(domain, pemi::config::PACKAGE_NAME), c.bundle);
    }
    EXPECT_EQ(pemi::config::description("talvek.example"),
              "Pemi — a living desktop companion for talvek.example");
}

TEST(Identity, TheApplicationIdIsTheBundleIdentifierWithNoElementStartingWithADigit) {
    // Application ids may not have an element that starts with a digit, so an underscore goes
    // before it; the digit ending "lives9" needs none.
    const struct {
        const char* bundle;
        const char* id;
    } cases[] = {
        {"example.talvek.pemi-pet", "example.talvek.pemi-pet"},
        {"1.0.0.127.pemi-pet", "_1._0._0._127.pemi-pet"},
        {"com.9lives.pemi-pet", "com._9lives.pemi-pet"},
        {"com.lives9.pemi-pet", "com.lives9.pemi-pet"},
    };
    for (const auto& c : cases) EXPECT_EQ(pemi::config::application_id(c.bundle), c.id);
}

}  // namespace
