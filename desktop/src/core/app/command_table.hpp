#pragma once

#include <any>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "core/result.hpp"

namespace pemi::core {

using CommandResult = Result<nlohmann::json>;
// The application's commands. Each gets the application's managed state.
// std::nullopt: the table does not handle that command, and the bridge
// rejects the call with its own error.
using CommandTable = std::function<std::optional<CommandResult>(
    std::string_view command, const nlohmann::json& args, const std::any& state)>;

}  // namespace pemi::core
