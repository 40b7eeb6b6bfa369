#pragma once

namespace pemi::config {

// Whether this executable is the loopback test build, the only one that
// honours the test hooks' environment. Defined in test_build.cpp, which each
// executable compiles with its own PEMI_TEST_BUILD.
bool test_build();

}  // namespace pemi::config
