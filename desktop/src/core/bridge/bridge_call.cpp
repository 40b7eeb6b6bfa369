/*
 * Turns JSON from the page into typed values before anything acts on them. One function splits a
 * message into its op and args; the others each read what one kind of call needs, mostly through
 * shared field readers that check presence, type and range. A failure comes back as an error text
 * for the page, and members that no reader asks for are ignored.
 */
#include "core/bridge/bridge_call.hpp"

#include <cmath>
#include <limits>

#include "core/support/shallow_json.hpp"
#include "core/support/utf8.hpp"

namespace pemi::core {
namespace {

using nlohmann::json;

// Far above the chat and the largest pet, far below what X11's 16-bit sizes
// and the web view's backing store take.
constexpr double MAX_LOGICAL_SIZE = 4096;

Result<double> number_field(const json& args, const char* name) {
    const auto field = args.find(name);
    // A string such as "12" is refused, not converted; integers and fractions both pass.
    if (field == args.end() || !field->is_number())
        return fail(std::string("missing number ") + name);
    return field->get<double>();
}

// An absent or null member counts as an empty object.
Result<json> object_field(const json& parent, const char* name, const char* what) {
    const auto field = parent.find(name);
    if (field == parent.end() || field->is_null()) return json::object();
    if (!field->is_object()) return fail(std::string(what) + " must be an object");
    return *field;
}

Result<std::int32_t> int32_field(const json& args, const char* name) {
    PEMI_TRY(value, number_field(args, name));
    // The range test has to come before the cast, because converting an out-of-range double to an
    // integer is undefined. So 3.0 gives 3, while 3.5 and 2147483648 are refused.
    if (!std::isfinite(value) || value != std::trunc(value) ||
        value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        return fail(std::string(name) + " is not a 32-bit integer");
    return static_cast<std::int32_t>(value);
}

Result<double> size_field(const json& args, const char* name) {
    PEMI_TRY(value, number_field(args, name));
    // NaN compares false with both limits, so it needs the isfinite test. Fractions are fine: 1.5
    // passes, 0.5 and 4096.5 do not.
    if (!std::isfinite(value) || value < 1 || value > MAX_LOGICAL_SIZE)
        return fail(std::string(name) + " is out of range");
    return value;
}

}  // namespace

Result<BridgeCall> parse_bridge_call(std::string_view message) {
    json parsed = parse_shallow(message);
    if (parsed.is_discarded() || !parsed.is_object()) return fail("message is not a JSON object");
    const auto op = parsed.find("op");
    if (op == parsed.end() || !op->is_string()) return fail("message has no op");
    // Args may be left out: {"op":"window.close"} yields an empty object, which the argument
    // readers can search like any other.
    PEMI_TRY(args, object_field(parsed, "args", "args"));
    return BridgeCall{op->get<std::string>(), std::move(args)};
}

Result<Point> position_args(const json& args) {
    PEMI_TRY(x, int32_field(args, "x"));
    PEMI_TRY(y, int32_field(args, "y"));
    return Point{x, y};
}

Result<LogicalSize> size_args(const json& args) {
    PEMI_TRY(width, size_field(args, "width"));
    PEMI_TRY(height, size_field(args, "height"));
    return LogicalSize{width, height};
}

Result<bool> always_on_top_args(const json& args) {
    const auto on_top = args.find("alwaysOnTop");
    if (on_top == args.end() || !on_top->is_boolean()) return fail("alwaysOnTop must be a boolean");
    return on_top->get<bool>();
}

Result<std::string> announce_args(const json& args) {
    const auto text = args.find("text");
    if (text == args.end() || !text->is_string()) return fail("text must be a string");
    const auto& line = text->get_ref<const std::string&>();
    // The limit counts bytes, not characters: 400 characters of three bytes each make 1200 and are
    // refused.
    if (line.empty() || line.size() > MAX_ANNOUNCED_BYTES || !valid_utf8(line))
        return fail("text must be UTF-8, 1 to 1024 bytes");
    return line;
}

Result<Invocation> invocation_args(const json& args) {
    const auto command = args.find("command");
    if (command == args.end() || !command->is_string()) return fail("missing command name");
    // A command's own arguments sit one level deeper, as in
    // {"op":"invoke","args":{"command":"x","args":{}}}.
    PEMI_TRY(command_args, object_field(args, "args", "command args"));
    return Invocation{command->get<std::string>(), std::move(command_args)};
}

}  // namespace pemi::core
