#pragma once

#include <any>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "core/app/command_table.hpp"
#include "main/interactive.hpp"

namespace pemi_pet {

// {"on": bool} -> null. Only stores the flag; the watcher applies it.
pemi::core::CommandResult set_interactive(const Interactive& interactive,
                                          const nlohmann::json& args);

// The application's command table: `set_interactive` and nothing else. The
// managed state is the Interactive.
std::optional<pemi::core::CommandResult> handle_command(std::string_view command,
                                                        const nlohmann::json& args,
                                                        const std::any& state);

}  // namespace pemi_pet
