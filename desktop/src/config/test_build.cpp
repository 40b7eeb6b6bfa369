/*
 * Turns the PEMI_TEST_BUILD macro into a bool; nonzero means true.
 */
#include "config/test_build.hpp"

namespace pemi::config {

bool test_build() { return PEMI_TEST_BUILD != 0; }

}  // namespace pemi::config
