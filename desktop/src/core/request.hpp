#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string_view>
#include <variant>

#include "core/result.hpp"

namespace pemi::core {

// A call into the page: a function body the application wrote (never data),
// and its arguments. Each member of `arguments` reaches the body under its name
// as JSON text, which the body reads with JSON.parse; values never become
// script text.
struct PageCall {
    std::string_view body;
    nlohmann::json arguments = nlohmann::json::object();
    // The body returns a text that the requester wants on its standard output.
    bool prints_value = false;
};

// The running app ends cleanly: its window closes and its storage is written.
struct EndApp {};

// What a request that another process forwarded to the running app asks for.
using RequestAction = std::variant<PageCall, EndApp>;

// Turns a forwarded request into its action, or refuses it with a message for
// that process.
using RequestHandler = std::function<Result<RequestAction>(std::string_view request)>;

}  // namespace pemi::core
