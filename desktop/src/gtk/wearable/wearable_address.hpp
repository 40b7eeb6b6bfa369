#pragma once

#include <string>
#include <string_view>

namespace pemi::gtk {

// A wearable's web address (its API, sign-in or token endpoint) as this
// executable reaches it: as written, except in the loopback test build, where
// PEMI_TEST_WEARABLE_ORIGIN (such as "http://127.0.0.1:47931") stands in for
// its scheme and host.
std::string wearable_address(std::string_view address);

}  // namespace pemi::gtk
