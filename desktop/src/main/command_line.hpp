#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "core/result.hpp"
#include "core/window/backend_choice.hpp"
#include "main/door_commands.hpp"
#include "main/door_words.hpp"

namespace pemi_pet {

// `pemi-pet [--backend=layer-shell|x11] [--automation]`: run the pet.
struct RunPet {
    bool automation = false;
    pemi::core::WindowBackend backend = pemi::core::WindowBackend::automatic;
};
// `pemi-pet --help`.
struct ShowHelp {};
// What the requesting process does itself first (`connect`, `disconnect`).
struct LocalCall {
    LocalStep step = LocalStep::none;
    std::string wearable;
    std::optional<std::string> path;  // connect gadgetbridge PATH, as given
};

// `pemi-pet COMMAND ...`: hand a checked request to the running pet.
struct SendRequest {
    nlohmann::json request;
    std::optional<LocalCall> local = std::nullopt;
};

// `pemi-pet --autostart on|off`: start with the desktop session, or no longer.
struct SetAutostart {
    bool on = false;
};

using Launch = std::variant<RunPet, ShowHelp, SendRequest, SetAutostart>;

// The arguments after the program name. Files are read (through `read_input`)
// and every value is checked here, before anything reaches the pet.
pemi::core::Result<Launch> parse_command_line(std::span<const std::string> args,
                                              const ReadInput& read_input);

}  // namespace pemi_pet
