#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/app/request.hpp"
#include "core/result.hpp"

namespace pemi_pet {

// A request travels from the command line to the running pet as JSON text:
// {"command": NAME} and, for a command that takes one, its value under the
// member its row in the door's table names (main/door_commands.cpp).
// No valid request comes near this size.
inline constexpr std::size_t MAX_REQUEST_BYTES = 8 * 1024 * 1024;

// Checks every value of a request and returns it with the known members only.
pemi::core::Result<nlohmann::json> checked_request(const nlohmann::json& request);

std::string request_text(const nlohmann::json& checked);

// The running pet's side: reads and checks a request as another process sent it.
pemi::core::Result<nlohmann::json> parse_request(std::string_view text);

// What carries out a request: a call of its page member, or its shell action.
// The app's request handler.
pemi::core::Result<pemi::core::RequestAction> request_action_for(std::string_view text);

// The request ends the running pet.
bool ends_app(const nlohmann::json& checked);

}  // namespace pemi_pet
