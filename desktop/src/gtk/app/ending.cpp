#include "gtk/app/ending.hpp"

#include <glib-unix.h>

#include <csignal>

#include "gtk/app/backend_state.hpp"
#include "gtk/app/make_pet_window.hpp"

namespace pemi::gtk {

void end_pet(BackendState& backend) {
    if (backend.ending) return;
    mark_ending(backend);
    close_pet_window(backend);
}

namespace {

// A pet started under nohup (or anything else that ignores SIGHUP) was asked
// to outlive its terminal.
bool ignored_since_start(int signal) {
    struct sigaction current {};
    return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

void end_pet_on_signals(BackendState& backend) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        if (signal == SIGHUP && ignored_since_start(signal)) continue;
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
