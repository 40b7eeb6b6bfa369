#pragma once

#include <string_view>

#include "core/app/app.hpp"
#include "core/bridge/bridge_operations.hpp"
#include "core/bridge/grant_check.hpp"

namespace pemi::core {

// Carries out one message from the page of the window labelled `label`: window
// operations only when the capability grants them, commands through the
// application's table. Answers through `reply` once, at once or (for an
// operation that waits on another program) later. Runs on the UI thread.
void handle_bridge_message(std::string_view message, std::string_view label, Seam& seam,
                           const App& app, const Capability& capability, const BridgeReply& reply);

}  // namespace pemi::core
