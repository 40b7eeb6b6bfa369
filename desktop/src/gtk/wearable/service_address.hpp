#pragma once

#include <string>
#include <string_view>

namespace pemi::gtk {

// A service's address as this executable uses it: as written, except in the
// loopback test build, where PEMI_TEST_WEARABLE_ORIGIN (such as
// "http://127.0.0.1:47931") stands in for the service's origin.
std::string service_address(std::string_view address);

}  // namespace pemi::gtk
