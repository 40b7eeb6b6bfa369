#pragma once

namespace pemi::gtk {

struct BackendState;

// Ends the pet cleanly: the window goes at once, the page's storage is
// written, then the main loop ends and the process exits with status 0.
// Further calls while it ends do nothing. UI thread.
void end_pet(BackendState& backend);

// SIGTERM, SIGINT and SIGHUP (the session ending, a terminal closing) end the
// pet the same way instead of killing it. A SIGHUP ignored since the start
// (nohup) stays ignored.
void end_pet_on_signals(BackendState& backend);

}  // namespace pemi::gtk
