#pragma once

#include <ostream>
#include <span>
#include <string>

#include "core/app/runtime.hpp"
#include "core/wearable/wearable_steps.hpp"
#include "main/command_line.hpp"
#include "main/input_files.hpp"

namespace pemi_pet {

// The start-up sequence for the arguments after the program name: runs the
// pet, prints the help, or hands a command to the running pet. Returns the
// process exit status; failures are reported on `errors`.
// `wearables` carries out what `connect` and `disconnect` do in this process.
// Running the pet: one interactive flag, false at first, is the app's managed
// state and the setup hook's watcher's; the command table, the setup hook and
// the request handler go into the App, which the runtime then runs until the
// window closes.
// A command line that is not valid is status 2. A request the running pet
// could not carry out is status 1, as is no pet to send it to, except for
// `connect` and `disconnect`, whose outcome the pet reads when it starts.
int start(std::span<const std::string> args, pemi::core::Runtime& runtime,
          pemi::core::WearableSteps& wearables, const pemi::core::EmbeddedPage& page,
          std::ostream& out, std::ostream& errors, const ReadInput& read_input = read_input_file);

}  // namespace pemi_pet
