#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <span>
#include <string_view>

#include "core/app/command_table.hpp"
#include "core/bridge/clipboard.hpp"
#include "core/window/window.hpp"

namespace pemi::core {

// What the page's operations reach on the platform's side.
struct Seam {
    Window& window;
    Clipboard& clipboard;
};

// Settles the page's call; an operation answers once, now or later on the UI thread.
using BridgeReply = std::function<void(CommandResult)>;

// One window operation of the bridge. Their table is the one place where an
// operation is named: the bridge dispatches by it, the page script offers it,
// and the capability must grant it.
struct BridgeOperation {
    // The op the page sends, and the name the capability grants.
    std::string_view name;
    // Its member on the page's window handle; empty: the page reaches it only
    // through the raw call.
    std::string_view page_method;
    // The page method's parameters, sent as the args members of the same names.
    std::span<const std::string_view> page_params;
    void (*carry_out)(Seam& seam, const nlohmann::json& args, const BridgeReply& reply);
};

std::span<const BridgeOperation> bridge_operations();

// nullptr when no operation has that name.
const BridgeOperation* find_bridge_operation(std::string_view name);

}  // namespace pemi::core
