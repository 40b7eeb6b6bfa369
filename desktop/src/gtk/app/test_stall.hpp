#pragma once

namespace pemi::gtk {

// The loopback test build only: with PEMI_TEST_STALL_SECONDS set, that many
// seconds after the start the main loop stops for good (after saying so on
// standard error), as work that never returns would stop it. Lets a test end
// a pet whose main loop is stuck. Does nothing in other builds. UI thread.
void stall_main_loop_for_tests();

}  // namespace pemi::gtk
