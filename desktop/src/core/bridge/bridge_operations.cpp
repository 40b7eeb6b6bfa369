/*
 * Maps operation names to functions that act on the window or the clipboard and answer in JSON.
 * Window functions read their arguments, if they take some, call the window and return a result,
 * which an adapter passes to the callback before it returns. The clipboard read instead keeps a
 * copy of the callback and answers from its completion handler. A constant table ties the names to
 * these functions, so that the bridge can find one by name and call it without knowing which kind
 * it is.
 */
#include "core/bridge/bridge_operations.hpp"

#include <algorithm>
#include <optional>

#include "core/bridge/bridge_call.hpp"
#include "core/window/drawn_area.hpp"

namespace pemi::core {
namespace {

using nlohmann::json;

// nlohmann reads braces whose elements are all pairs starting with a string as an object, so the
// point 3, 4 becomes {"x":3,"y":4}.
json point_json(Point point) { return {{"x", point.x}, {"y", point.y}}; }
json extent_json(Extent size) { return {{"width", size.width}, {"height", size.height}}; }

json monitor_json(const std::optional<Monitor>& monitor) {
    // No monitor is a valid answer, not a failure: the page gets null and has to expect it.
    if (!monitor) return nullptr;
    return {{"name", monitor->name},
            {"position", point_json(monitor->position)},
            {"size", extent_json(monitor->size)},
            {"workArea",
             {{"position", point_json(monitor->work_position)},
              {"size", extent_json(monitor->work_size)}}},
            {"scaleFactor", monitor->scale_factor}};
}

template <typename T, typename ToJson>
CommandResult reply(Result<T> result, ToJson to_json) {
    // A failure leaves here with its error, so to_json runs only on a real value.
    PEMI_TRY(value, std::move(result));
    return to_json(value);
}

CommandResult reply(Status status) {
    if (!status) return status.error();
    // An operation without a value to give reports success as null.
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
        // Starting from an explicit array makes an empty monitor list come out as []; a default
        // json value would come out as null.
        json list = json::array();
        for (const auto& monitor : monitors) list.push_back(monitor_json(monitor));
        return list;
    });
}

CommandResult primary_monitor(Window& window, const json&) {
    return reply(window.primary_monitor(), monitor_json);
}

CommandResult set_position(Window& window, const json& args) {
    // Arguments are read before the window is touched, so a bad y does not leave a half-applied
    // move. The other operations with arguments keep this order.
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

CommandResult set_drawn_area(Window& window, const json& args) {
    PEMI_TRY(area, drawn_area_args(args));
    return reply(window.set_drawn_area(area));
}

// The window's operations answer at once.
template <CommandResult (*operation)(Window&, const json&)>
void on_window(Seam& seam, const json& args, const BridgeReply& answer) {
    // The operation is a template argument, so each instantiation is an ordinary function that can
    // stand in the constexpr table.
    answer(operation(seam.window, args));
}

CommandResult announce(Window& window, const json& args) {
    PEMI_TRY(text, announce_args(args));
    return reply(window.announce(text));
}

// The clipboard's owner may take a while to hand over its data: the answer comes later.
void clipboard_image(Seam& seam, const json&, const BridgeReply& answer) {
    // The callback is captured by copy: the parameter is a reference, which may dangle by the time
    // the image arrives.
    seam.clipboard.read_image([answer](Result<std::optional<std::string>> image) {
        // Three outcomes stay apart here: a failed read gives an error, an empty optional gives
        // null, and a present one gives its text.
        answer(reply(std::move(image), [](const std::optional<std::string>& url) {
            return url ? json(*url) : json(nullptr);
        }));
    });
}

// The argument readers look members up by these same names, for example position_args by "x" and
// "y", so a rename has to be made in both places.
constexpr std::string_view POSITION_PARAMS[] = {"x", "y"};
constexpr std::string_view SIZE_PARAMS[] = {"width", "height"};
constexpr std::string_view DRAWN_AREA_PARAMS[] = {"whole", "bubble"};
constexpr std::string_view ANNOUNCE_PARAMS[] = {"text"};

// The page's window handle lists its methods in this order.
constexpr BridgeOperation OPERATIONS[] = {
    {"window.scale_factor", "scaleFactor", {}, on_window<scale_factor>},
    {"window.outer_position", "outerPosition", {}, on_window<outer_position>},
    {"window.outer_size", "outerSize", {}, on_window<outer_size>},
    {"window.current_monitor", "currentMonitor", {}, on_window<current_monitor>},
    {"window.available_monitors", "availableMonitors", {}, on_window<available_monitors>},
    {"window.set_position", "setPosition", POSITION_PARAMS, on_window<set_position>},
    {"window.set_size", "setSize", SIZE_PARAMS, on_window<set_size>},
    {"window.set_drawn_area", "setDrawnArea", DRAWN_AREA_PARAMS, on_window<set_drawn_area>},
    {"window.clipboard_image", "clipboardImage", {}, clipboard_image},
    {"window.announce", "announce", ANNOUNCE_PARAMS, on_window<announce>},
    {"window.inner_size", "", {}, on_window<inner_size>},
    {"window.primary_monitor", "", {}, on_window<primary_monitor>},
    {"window.start_dragging", "", {}, on_window<start_dragging>},
    {"window.set_always_on_top", "", {}, on_window<set_always_on_top>},
    {"window.minimize", "", {}, on_window<minimize>},
    {"window.close", "", {}, on_window<close>},
};

}  // namespace

// The view covers static data and stays valid for the whole run. It includes the rows whose second
// column is empty.
std::span<const BridgeOperation> bridge_operations() { return OPERATIONS; }

const BridgeOperation* find_bridge_operation(std::string_view name) {
    // The match is exact and takes the full name: "window.close" is found, "close" is not.
    const auto found =
        std::find_if(std::begin(OPERATIONS), std::end(OPERATIONS),
                     [name](const BridgeOperation& operation) { return operation.name == name; });
    // The iterator of a plain array is already a pointer to the static row, so callers may keep it
    // and must not free it.
    return found == std::end(OPERATIONS) ? nullptr : found;
}

}  // namespace pemi::core
