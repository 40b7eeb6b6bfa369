/*
 * Answers one page message through a callback instead of a return value, so an operation may
 * finish after this code has returned. Parsing, grant check and lookup run in that order, and a
 * failure in one of them is answered at once and ends the call. Past them, the operation itself
 * has to answer.
 */
#include "core/bridge/bridge.hpp"

#include "core/bridge/bridge_call.hpp"

namespace pemi::core {
namespace {

CommandResult invoke(const nlohmann::json& args, const App& app) {
    PEMI_TRY(invocation, invocation_args(args));
    // Calling an empty std::function throws, so without a table the call ends in the same error as
    // an unknown command.
    if (app.commands)
        if (auto result = app.commands(invocation.command, invocation.args, app.state))
            return std::move(*result);
    return fail("command " + invocation.command + " not found");
}

// The operation the message names, when the capability grants it to the window.
Result<const BridgeOperation*> granted_operation(const BridgeCall& call, std::string_view label,
                                                 const Capability& capability) {
    if (!is_granted(capability, label, call.op)) return fail(call.op + " is not allowed");
    const auto* operation = find_bridge_operation(call.op);
    if (!operation) return fail(call.op + " is not available in this shell");
    return operation;
}

}  // namespace

void handle_bridge_message(std::string_view message, std::string_view label, Seam& seam,
                           const App& app, const Capability& capability, const BridgeReply& reply) {
    auto call = parse_bridge_call(message);
    if (!call) return reply(call.error());
    if (call->op == INVOKE_OP) return reply(invoke(call->args, app));
    auto operation = granted_operation(*call, label, capability);
    if (!operation) return reply(operation.error());
    (*operation)->carry_out(seam, call->args, reply);
}

}  // namespace pemi::core
