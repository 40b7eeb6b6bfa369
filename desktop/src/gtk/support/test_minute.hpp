#pragma once

#include <chrono>

namespace pemi::gtk {

// How long a schedule's minute lasts: a real minute, except in the loopback
// test build, where the environment variable `variable` may make it as short
// as 0.1 s (up to 60), so that a test sees hours of a schedule in seconds.
std::chrono::duration<double> test_minute(const char* variable);

}  // namespace pemi::gtk
