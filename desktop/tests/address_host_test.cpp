#include "core/net/address_host.hpp"

#include <gtest/gtest.h>

#include <string>

namespace pemi::core {
namespace {

TEST(AddressHost, TheHostAloneAndNothingThatMayBeSecret) {
    const struct {
        std::string address;
        std::string host;  // empty: the address names none
    } cases[] = {
        {"https://calendar.example/private-token/basic.ics", "calendar.example"},
        {"HTTPS://Calendar.Example:8443/a.ics", "calendar.example"},
        {"https://user:secret@calendar.example/a.ics", "calendar.example"},
        {"http://127.0.0.1@calendar.example/a.ics", "calendar.example"},
        {"http://calendar.example#@127.0.0.1/", "calendar.example"},
        {"https://calendar.example?token=a@b", "calendar.example"},
        {"http://[::1]:8080/a.ics", "[::1]"},
        {"http://[::1/a.ics", ""},
        {"https:///a.ics", ""},
        {"calendar.example/a.ics", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host_of(c.address), c.host) << c.address;
        EXPECT_EQ(host_text(c.address), c.host.empty() ? "an address without a host" : c.host)
            << c.address;
    }
}

}  // namespace
}  // namespace pemi::core
