/*
 * Turns one text message from the page into one returned result. The message is parsed, then goes
 * either to the application's command table or, by name, to a window operation. The first step
 * that fails ends the call with its error.
 */
#include "core/bridge.hpp"

#include "core/bridge_call.hpp"
#include "core/bridge_operations.hpp"

namespace pemi::core {
namespace {

CommandResult invoke(const nlohmann::json& args, const App& app) {
    PEMI_TRY(invocation, invocation_args(args));
    if (app.commands)
        if (auto result = app.commands(invocation.command, invocation.args, app.state))
            return std::move(*result);
    return fail("command " + invocation.command + " not found");
}

}  // namespace

CommandResult handle_bridge_message(std::string_view message, std::string_view label,
                                    Window& window, const App& app, const Capability& capability) {
    PEMI_TRY(call, parse_bridge_call(message));
    if (call.op == INVOKE_OP) return invoke(call.args, app);
    // The grant is tested before the lookup, so an ungranted name is refused alike whether or not
    // an operation exists.
    if (!is_granted(capability, label, call.op)) return fail(call.op + " is not allowed");
    const auto* operation = find_bridge_operation(call.op);
    if (!operation) return fail(call.op + " is not available in this shell");
    return operation->carry_out(window, call.args);
}

}  // namespace pemi::core
