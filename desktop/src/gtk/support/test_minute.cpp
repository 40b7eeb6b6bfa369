/*
 * Gives a schedule's minute, shortened by an environment variable in test builds alone.
 */
#include "gtk/support/test_minute.hpp"

#include <glib.h>

#include <cstdlib>

#include "config/test_build.hpp"

namespace pemi::gtk {

std::chrono::duration<double> test_minute(const char* variable) {
    constexpr std::chrono::duration<double> MINUTE = std::chrono::minutes(1);
    if (!config::test_build()) return MINUTE;
    const char* value = g_getenv(variable);
    if (value == nullptr) return MINUTE;
    const double seconds = std::strtod(value, nullptr);
    // Written as a negated range so that NaN falls back too; text without a number parses as 0 and
    // does the same.
    if (!(seconds >= 0.1 && seconds <= 60)) return MINUTE;
    return std::chrono::duration<double>(seconds);
}

}  // namespace pemi::gtk
