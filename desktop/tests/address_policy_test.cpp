#include "core/net/address_policy.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pemi::core {
namespace {

TEST(AddressPolicy, LoopbackHosts) {
    for (const std::string host :
         {"localhost", "LocalHost", "127.0.0.1", "127.1.2.3", "::1", "[::1]"})
        EXPECT_TRUE(is_loopback_host(host)) << host;
    for (const std::string host :
         {"", "example.org", "localhost.example.org", "128.0.0.1", "127.0.0.256", "127.0.0",
          "127.0.0.1.5", "127..0.1", "10.0.0.1", "::2", "[::1", "0x7f.0.0.1", "127.0.0.1a"})
        EXPECT_FALSE(is_loopback_host(host)) << host;
}

TEST(AddressPolicy, WhereAndWhither) {
    struct Row {
        std::string from_scheme;  // empty: the first address, not a redirect
        std::string to_scheme;
        std::string to_host;
        bool allowed;
    };
    const std::vector<Row> rows = {
        {"", "https", "calendar.example.org", true},
        {"", "HTTPS", "calendar.example.org", true},
        {"", "http", "127.0.0.1", true},
        {"", "http", "calendar.example.org", false},
        {"", "ftp", "calendar.example.org", false},
        {"", "file", "", false},
        {"", "https", "", false},
        {"https", "https", "elsewhere.example.org", true},
        {"https", "http", "calendar.example.org", false},
        {"https", "http", "127.0.0.1", false},
        {"http", "http", "localhost", true},
        {"http", "https", "calendar.example.org", true},
        {"http", "http", "calendar.example.org", false},
    };
    for (const auto& row : rows) {
        const bool allowed = row.from_scheme.empty()
                                 ? may_fetch_from(row.to_scheme, row.to_host)
                                 : may_redirect(row.from_scheme, row.to_scheme, row.to_host);
        EXPECT_EQ(allowed, row.allowed)
            << row.from_scheme << " -> " << row.to_scheme << "://" << row.to_host;
    }
}

}  // namespace
}  // namespace pemi::core
