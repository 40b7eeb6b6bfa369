/*
 * Ties each window op's name to a function that reads its args, calls the Window and turns the
 * outcome into the page's JSON. The functions keep no state of their own; they share the two reply
 * overloads, one for results with a value and one for a bare status. Both the page script and the
 * lookup by name draw on the one constant table, so an entry added there reaches both.
 */
#include "core/bridge_operations.hpp"

#include <algorithm>
#include <optional>

#include "core/bridge_call.hpp"

namespace pemi::core {
namespace {

using nlohmann::json;

// nlohmann::json makes an object of a braced list when each element is a pair that starts with a
// string; a list of another shape would become an array.
json point_json(Point point) { return {{"x", point.x}, {"y", point.y}}; }
json extent_json(Extent size) { return {{"width", size.width}, {"height", size.height}}; }

json monitor_json(const std::optional<Monitor>& monitor) {
    // No monitor is an answer, not a failure: the page gets null.
    if (!monitor) return nullptr;
    return {{"name", monitor->name},
            {"position", point_json(monitor->position)},
            {"size", extent_json(monitor->size)},
            {"workArea",
             {{"position", point_json(monitor->work_position)},
              {"size", extent_json(monitor->work_size)}}},
            {"scaleFactor", monitor->scale_factor}};
}

// Turns a result into the page's answer; to_json sees only a value, and an error is passed on in
// its place.
template <typename T, typename ToJson>
CommandResult reply(Result<T> result, ToJson to_json) {
    PEMI_TRY(value, std::move(result));
    return to_json(value);
}

CommandResult reply(Status status) {
    if (!status) return status.error();
    // Success without a value still needs an answer, so the page's promise resolves to null.
    return json(nullptr);
}

CommandResult scale_factor(Window& window, const json&) {
    return reply(window.scale_factor(), [](double scale) { return json(scale); });
}

CommandResult outer_position(Window& window, const json&) {
    return reply(window.outer_position(), point_json);
}

CommandResult outer_size(Window& window, const json&) {
    return reply(window.outer_size(), extent_json);
}

CommandResult inner_size(Window& window, const json&) {
    return reply(window.inner_size(), extent_json);
}

CommandResult current_monitor(Window& window, const json&) {
    return reply(window.current_monitor(), monitor_json);
}

CommandResult available_monitors(Window& window, const json&) {
    return reply(window.available_monitors(), [](const std::vector<Monitor>& monitors) {
        // A default json is null, so without this an empty list would reach the page as null
        // instead of [].
        json list = json::array();
        for (const auto& monitor : monitors) list.push_back(monitor_json(monitor));
        return list;
    });
}

CommandResult primary_monitor(Window& window, const json&) {
    return reply(window.primary_monitor(), monitor_json);
}

CommandResult set_position(Window& window, const json& args) {
    // The args are read before the window is touched, so bad ones leave it where it was.
    PEMI_TRY(position, position_args(args));
    return reply(window.set_outer_position(position));
}

CommandResult set_size(Window& window, const json& args) {
    PEMI_TRY(size, size_args(args));
    return reply(window.set_size(size.width, size.height));
}

CommandResult set_always_on_top(Window& window, const json& args) {
    PEMI_TRY(on_top, always_on_top_args(args));
    return reply(window.set_always_on_top(on_top));
}

CommandResult start_dragging(Window& window, const json&) { return reply(window.start_dragging()); }

CommandResult minimize(Window& window, const json&) { return reply(window.minimize()); }

CommandResult close(Window& window, const json&) { return reply(window.close()); }

// These names serve twice, as the page method's parameters and as the keys of its args, so they
// must match what position_args reads. Their order is the order of the page's arguments:
// setPosition(5, 8) sends { x: 5, y: 8 }. The table's spans only point at them, so they need
// static storage.
constexpr std::string_view POSITION_PARAMS[] = {"x", "y"};
constexpr std::string_view SIZE_PARAMS[] = {"width", "height"};

// The page's window handle lists its methods in this order.
constexpr BridgeOperation OPERATIONS[] = {
    {"window.scale_factor", "scaleFactor", {}, scale_factor},
    {"window.outer_position", "outerPosition", {}, outer_position},
    {"window.outer_size", "outerSize", {}, outer_size},
    {"window.current_monitor", "currentMonitor", {}, current_monitor},
    {"window.available_monitors", "availableMonitors", {}, available_monitors},
    {"window.set_position", "setPosition", POSITION_PARAMS, set_position},
    {"window.set_size", "setSize", SIZE_PARAMS, set_size},
    {"window.inner_size", "", {}, inner_size},
    {"window.primary_monitor", "", {}, primary_monitor},
    {"window.start_dragging", "", {}, start_dragging},
    {"window.set_always_on_top", "", {}, set_always_on_top},
    {"window.minimize", "", {}, minimize},
    {"window.close", "", {}, close},
};

}  // namespace

std::span<const BridgeOperation> bridge_operations() { return OPERATIONS; }

// The name must match exactly, case included. The pointer leads into the constant table, so it
// stays valid and the caller must not free it.
const BridgeOperation* find_bridge_operation(std::string_view name) {
    const auto found =
        std::find_if(std::begin(OPERATIONS), std::end(OPERATIONS),
                     [name](const BridgeOperation& operation) { return operation.name == name; });
    return found == std::end(OPERATIONS) ? nullptr : found;
}

}  // namespace pemi::core
