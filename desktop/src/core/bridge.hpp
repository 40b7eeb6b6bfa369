#pragma once

#include <string_view>

#include "core/app.hpp"

namespace pemi::core {

// Carries out one message from the page of the window labelled `label`: window
// operations only when the capability grants them, commands through the
// application's table. Runs on the UI thread.
CommandResult handle_bridge_message(std::string_view message, std::string_view label,
                                    Window& window, const App& app, const Capability& capability);

}  // namespace pemi::core
