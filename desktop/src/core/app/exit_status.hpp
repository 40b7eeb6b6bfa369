#pragma once

namespace pemi::core {

// Exit statuses besides 0: the app failed to run, or the running app could not
// carry out a request; a command line or request that is not valid.
inline constexpr int EXIT_FAILED = 1;
inline constexpr int EXIT_USAGE = 2;

}  // namespace pemi::core
