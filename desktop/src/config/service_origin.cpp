/*
 * Returns the PEMI_SERVICE_ORIGIN macro, so the value is fixed at compile time.
 */
#include "config/identity.hpp"

namespace pemi::config {

std::string_view service_origin() { return PEMI_SERVICE_ORIGIN; }

}  // namespace pemi::config
