#pragma once

#include <nlohmann/json.hpp>
#include <span>
#include <string_view>

#include "core/app.hpp"
#include "core/window.hpp"

namespace pemi::core {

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
    CommandResult (*carry_out)(Window& window, const nlohmann::json& args);
};

std::span<const BridgeOperation> bridge_operations();

// nullptr when no operation has that name.
const BridgeOperation* find_bridge_operation(std::string_view name);

}  // namespace pemi::core
