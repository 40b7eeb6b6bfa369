/*
 * Answers the application's one command by storing a boolean in a shared flag. handle_command
 * matches the name and unwraps the state, then set_interactive checks the argument and stores it.
 */
#include "main/commands.hpp"

namespace pemi_pet {

pemi::core::CommandResult set_interactive(const Interactive& interactive,
                                          const nlohmann::json& args) {
    const auto on = args.find("on");
    // A missing key and a value of another type, such as 1 or "true", get the same error, and the
    // flag keeps its value.
    if (on == args.end() || !on->is_boolean())
        return pemi::core::fail("invalid args for command set_interactive: on must be a boolean");
    // Relaxed order makes the store atomic but orders no other memory around it.
    interactive.flag->store(on->get<bool>(), std::memory_order_relaxed);
    return nlohmann::json(nullptr);
}

std::optional<pemi::core::CommandResult> handle_command(std::string_view command,
                                                        const nlohmann::json& args,
                                                        const std::any& state) {
    // An empty optional means the name is not handled here, which differs from a handled command
    // that failed.
    if (command != "set_interactive") return std::nullopt;
    // The pointer form of any_cast gives null on a type mismatch instead of throwing.
    const auto* interactive = std::any_cast<Interactive>(&state);
    if (!interactive) return pemi::core::fail("state pemi_pet::Interactive is not managed");
    return set_interactive(*interactive, args);
}

}  // namespace pemi_pet
