#pragma once

namespace pemi::gtk {

struct BackendState;

// Ends the pet cleanly: the window goes at once, the page's storage is
// written, then the main loop ends and the process exits with status 0.
// Further calls while it ends do nothing. UI thread.
void end_pet(BackendState& backend);

// SIGTERM, SIGINT and SIGHUP (the session ending, a terminal closing) end the
// pet the same way instead of killing it. A SIGHUP ignored since the start
// (nohup) stays ignored. A thread of its own hears them, so a main loop held
// up by other work cannot keep the pet alive: unheard within a second, or not
// ended within a few, or signalled again, the process exits with status 0
// at once.
void end_pet_on_signals(BackendState& backend);

}  // namespace pemi::gtk
