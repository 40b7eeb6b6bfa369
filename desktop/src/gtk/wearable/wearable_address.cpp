/*
 * Returns the address as given, unless this is a test build and the environment names a non-empty
 * origin to replace its own.
 */
#include "gtk/wearable/wearable_address.hpp"

#include <glib.h>

#include "config/test_build.hpp"
#include "core/wearable/wearable_services.hpp"

namespace pemi::gtk {

std::string wearable_address(std::string_view address) {
    if (!config::test_build()) return std::string(address);
    const char* origin = g_getenv("PEMI_TEST_WEARABLE_ORIGIN");
    if (!origin || !*origin) return std::string(address);
    return core::with_origin(address, origin);
}

}  // namespace pemi::gtk
