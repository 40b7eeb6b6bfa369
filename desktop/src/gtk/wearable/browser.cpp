/*
 * Starts xdg-open without waiting for it, then writes the address to `notes`, worded by whether
 * the start worked.
 */
#include "gtk/wearable/browser.hpp"

#include <glib.h>

namespace pemi::gtk {

void open_in_browser(const std::string& address, std::string_view service, std::ostream& notes) {
    gchar* program = g_find_program_in_path("xdg-open");
    bool started = false;
    if (program != nullptr) {
        gchar* argv[] = {program, const_cast<gchar*>(address.c_str()), nullptr};
        // Its own output would mix with this command's answer.
        started = g_spawn_async(
            nullptr, argv, nullptr,
            static_cast<GSpawnFlags>(G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
            nullptr, nullptr, nullptr, nullptr);
        g_free(program);
    }
    // `started` says only that the program was launched, not that a page appeared, so the address
    // is given in this case too.
    if (started)
        notes << "Opening your browser to sign in to " << service
              << ". If it does not open, open this address:\n";
    else
        notes << "Pemi could not open a browser. To sign in to " << service
              << ", open this address:\n";
    // Flushed so the address does not sit in a buffer while the caller goes on.
    notes << "  " << address << "\n" << std::flush;
}

}  // namespace pemi::gtk
