#include "core/bridge.hpp"

#include "core/bridge_call.hpp"

namespace pemi::core {
namespace {

using nlohmann::json;

json point_json(Point point) { return {{"x", point.x}, {"y", point.y}}; }
json extent_json(Extent size) { return {{"width", size.width}, {"height", size.height}}; }

json monitor_json(const Monitor& monitor) {
    return {{"name", monitor.name},
            {"position", point_json(monitor.position)},
            {"size", extent_json(monitor.size)},
            {"workArea",
             {{"position", point_json(monitor.work_position)},
              {"size", extent_json(monitor.work_size)}}},
            {"scaleFactor", monitor.scale_factor}};
}

template <typename T, typename ToJson>
CommandResult reply(Result<T> result, ToJson to_json) {
    PEMI_TRY(value, std::move(result));
    return to_json(value);
}

CommandResult reply(Status status) {
    if (!status) return status.error();
    return json(nullptr);
}

CommandResult invoke(const json& args, const App& app) {
    PEMI_TRY(invocation, invocation_args(args));
    if (app.commands)
        if (auto result = app.commands(invocation.command, invocation.args, app.state))
            return std::move(*result);
    return fail("command " + invocation.command + " not found");
}

CommandResult window_op(const BridgeCall& call, Window& window) {
    const auto& op = call.op;
    if (op == "window.scale_factor")
        return reply(window.scale_factor(), [](double scale) { return json(scale); });
    if (op == "window.outer_position") return reply(window.outer_position(), point_json);
    if (op == "window.outer_size") return reply(window.outer_size(), extent_json);
    if (op == "window.inner_size") return reply(window.inner_size(), extent_json);
    if (op == "window.current_monitor" || op == "window.primary_monitor") {
        auto monitor =
            op == "window.current_monitor" ? window.current_monitor() : window.primary_monitor();
        return reply(std::move(monitor), [](const std::optional<Monitor>& found) {
            return found ? monitor_json(*found) : json(nullptr);
        });
    }
    if (op == "window.set_position") {
        PEMI_TRY(position, position_args(call.args));
        return reply(window.set_outer_position(position));
    }
    if (op == "window.set_size") {
        PEMI_TRY(size, size_args(call.args));
        return reply(window.set_size(size.width, size.height));
    }
    if (op == "window.set_always_on_top") {
        const auto on_top = call.args.find("alwaysOnTop");
        if (on_top == call.args.end() || !on_top->is_boolean())
            return fail("alwaysOnTop must be a boolean");
        return reply(window.set_always_on_top(on_top->get<bool>()));
    }
    if (op == "window.start_dragging") return reply(window.start_dragging());
    if (op == "window.minimize") return reply(window.minimize());
    if (op == "window.close") return reply(window.close());
    return fail(op + " is not available in this shell");
}

}  // namespace

CommandResult handle_bridge_message(std::string_view message, std::string_view label,
                                    Window& window, const App& app, const Capability& capability) {
    PEMI_TRY(call, parse_bridge_call(message));
    if (call.op == INVOKE_OP) return invoke(call.args, app);
    if (!is_granted(capability, label, call.op)) return fail(call.op + " is not allowed");
    return window_op(call, window);
}

}  // namespace pemi::core
