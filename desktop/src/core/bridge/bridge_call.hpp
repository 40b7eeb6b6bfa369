#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "core/window/window.hpp"

namespace pemi::core {

// The op through which the page reaches the application's command table.
inline constexpr std::string_view INVOKE_OP = "invoke";

// One message from the page: {"op": "<name>", "args": {...}}.
struct BridgeCall {
    std::string op;
    nlohmann::json args;
};

struct Invocation {
    std::string command;
    nlohmann::json args;
};

struct LogicalSize {
    double width;
    double height;
};

Result<BridgeCall> parse_bridge_call(std::string_view message);

Result<Point> position_args(const nlohmann::json& args);
Result<LogicalSize> size_args(const nlohmann::json& args);
Result<bool> always_on_top_args(const nlohmann::json& args);
Result<Invocation> invocation_args(const nlohmann::json& args);
// A line to tell assistive technology: UTF-8 text, not empty, at most
// MAX_ANNOUNCED_BYTES.
inline constexpr std::size_t MAX_ANNOUNCED_BYTES = 1024;
Result<std::string> announce_args(const nlohmann::json& args);

}  // namespace pemi::core
