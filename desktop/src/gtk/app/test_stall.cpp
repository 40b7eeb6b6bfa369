/*
 * Arms a one-shot GLib timer whose callback never returns, so the main loop that dispatches it
 * stays stuck there.
 */
#include "gtk/app/test_stall.hpp"

#include <glib.h>

#include <cstdio>
#include <cstdlib>

#include "config/test_build.hpp"

namespace pemi::gtk {

void stall_main_loop_for_tests() {
    if (!config::test_build()) return;
    const char* value = g_getenv("PEMI_TEST_STALL_SECONDS");
    if (value == nullptr) return;
    const long seconds = std::strtol(value, nullptr, 10);
    // Text with no leading number parses as 0 and arms nothing; 600 gives 600000 ms, well within
    // guint.
    if (seconds < 1 || seconds > 600) return;
    g_timeout_add_once(
        static_cast<guint>(seconds) * 1000,
        [](gpointer) {
            std::fputs("pemi-pet: the main loop stalls for a test\n", stderr);
            std::fflush(stderr);
            for (;;) g_usleep(G_USEC_PER_SEC);
        },
        nullptr);
}

}  // namespace pemi::gtk
