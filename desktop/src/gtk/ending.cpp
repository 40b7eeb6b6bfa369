/*
 * Closes the pet's window once, whether a direct call or a termination signal asks first; the flag
 * in the shared state turns later requests into nothing.
 */
#include "gtk/ending.hpp"

#include <glib-unix.h>

#include <csignal>

#include "gtk/backend_state.hpp"

namespace pemi::gtk {

void end_pet(BackendState& backend) {
    if (backend.ending) return;
    backend.ending = true;
    close_pet_window(backend);
}

void end_pet_on_signals(BackendState& backend) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        // GLib runs this from the main loop, not inside the signal handler itself, so it may call
        // GTK.
        g_unix_signal_add(
            signal,
            [](gpointer data) -> gboolean {
                end_pet(*static_cast<BackendState*>(data));
                return G_SOURCE_CONTINUE;
            },
            &backend);
    }
}

}  // namespace pemi::gtk
