#include "config/identity.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Identity, DerivesDomainBundleAndDescriptionFromTheServiceOrigin) {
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

}  // namespace
