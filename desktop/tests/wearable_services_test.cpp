/*
 * Checks the table of wearable services and the helper that points an address at another origin.
 * The first two tests walk through the table itself, so a newly added service is checked without a
 * new row. The entry's redirect_kind decides what is asked of it: either no addresses, or https
 * ones with a redirect that fits.
 */
#include "core/wearable/wearable_services.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pemi::core {
namespace {

TEST(WearableServices, EachServiceIsFoundByItsNameAndItsKind) {
    for (const auto& service : wearable_services()) {
        // Addresses are compared, not contents. Both lookups must return the entry in the table
        // that wearable_services gives, so a copy would fail here.
        EXPECT_EQ(find_wearable(service.name), &service) << service.name;
        EXPECT_EQ(&wearable_service(service.wearable), &service) << service.name;
    }
    EXPECT_EQ(find_wearable("Oura"), nullptr) << "the command line's words are lower case";
    EXPECT_EQ(find_wearable("fitbit"), nullptr);
    EXPECT_EQ(find_wearable(""), nullptr);
}

TEST(WearableServices, SignInsMatchHowEachServiceReturns) {
    for (const auto& service : wearable_services()) {
        if (service.redirect_kind == Redirect::none) {
            EXPECT_TRUE(service.authorize.empty() && service.token.empty() && service.api.empty())
                << service.name << ": a file needs no addresses";
            // A service read from a file has no sign-in, so the address checks below do not apply
            // to it.
            continue;
        }
        EXPECT_TRUE(service.authorize.starts_with("https://")) << service.name;
        EXPECT_TRUE(service.token.starts_with("https://")) << service.name;
        EXPECT_TRUE(service.api.starts_with("https://")) << service.name;
        // A loopback listener hears plain http; WHOOP takes only https redirects.
        const std::string_view scheme = service.redirect_kind == Redirect::loopback
                                            ? "http://127.0.0.1:"
                                            : "https://127.0.0.1/";
        EXPECT_TRUE(service.redirect.starts_with(scheme)) << service.name;
    }
    // The two sign-ins differ in PKCE, the proof key sent with an OAuth code, so it is set for
    // each service.
    EXPECT_TRUE(wearable_service(Wearable::oura).pkce);
    EXPECT_FALSE(wearable_service(Wearable::whoop).pkce);
}

TEST(WearableServices, WithOriginKeepsThePathAndQuery) {
    struct Case {
        std::string address;
        std::string origin;
        std::string expected;
    };
    // Scheme, host and port are replaced together, so 8443 disappears with its host. A slash at
    // the end of the origin is not doubled, and an address without a path gains none. A query
    // directly after the host is kept. An address with no origin of its own comes back unchanged.
    const std::vector<Case> cases = {
        {"https://api.ouraring.com/v2/usercollection", "http://127.0.0.1:47931",
         "http://127.0.0.1:47931/v2/usercollection"},
        {"https://api.prod.whoop.com/oauth/oauth2/token?x=1", "http://127.0.0.1:47931/",
         "http://127.0.0.1:47931/oauth/oauth2/token?x=1"},
        {"https://cloud.ouraring.com:8443/oauth/authorize", "http://[::1]:9",
         "http://[::1]:9/oauth/authorize"},
        {"https://api.ouraring.com", "http://127.0.0.1:47931", "http://127.0.0.1:47931"},
        {"https://api.ouraring.com?a=b", "http://127.0.0.1:1", "http://127.0.0.1:1?a=b"},
        {"/relative/path", "http://127.0.0.1:1", "/relative/path"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(with_origin(c.address, c.origin), c.expected) << c.address;
}

}  // namespace
}  // namespace pemi::core
