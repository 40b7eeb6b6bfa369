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
int start(std::span<const std::string> args, pemi::core::Runtime& runtime,
          pemi::core::WearableSteps& wearables, const pemi::core::EmbeddedPage& page,
          std::ostream& out, std::ostream& errors, const ReadInput& read_input = read_input_file);

}  // namespace pemi_pet
