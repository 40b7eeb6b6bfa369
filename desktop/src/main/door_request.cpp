#include "main/door_request.hpp"

#include <algorithm>
#include <cmath>

#include "main/door_values.hpp"

namespace pemi_pet {

using nlohmann::json;
namespace core = pemi::core;

namespace {

// What each command takes, and the page member that carries it out. The
// bodies are the application's own text; values reach them as arguments.
struct DoorCommand {
    std::string_view name;
    std::string_view argument;  // the one member the command takes, or empty
    std::string_view body;
    bool prints_value = false;
};

constexpr DoorCommand DOOR_COMMANDS[] = {
    {"feed", "record", "return Pemi.feed(JSON.parse(record));"},
    {"calendar", "events", "return Pemi.feedCalendar(JSON.parse(events));"},
    {"gesture", "name", "return Pemi.onGesture(JSON.parse(name));"},
    {"say", "text", "return Pemi.say(JSON.parse(text));"},
    {"pause", "minutes", "return Pemi.pauseNudges(JSON.parse(minutes));"},
    {"remind", "", "return Pemi.remindNow();"},
    {"look", "", "return JSON.stringify(Pemi.getLook());", true},
    {"reset", "", "window.dispatchEvent(new CustomEvent('pemi:reset'));"},
};

// A pause without minutes lets the page choose its default.
constexpr std::string_view PAUSE_DEFAULT_BODY = "return Pemi.pauseNudges();";

const DoorCommand* find_command(std::string_view name) {
    const auto found = std::ranges::find(DOOR_COMMANDS, name, &DoorCommand::name);
    return found == std::end(DOOR_COMMANDS) ? nullptr : &*found;
}

core::Result<json> checked_gesture(const json& name) {
    if (name.is_string() &&
        std::ranges::find(GESTURES, name.get<std::string>()) != std::end(GESTURES))
        return name;
    return core::fail("the gesture must be wave, thumbsup or peace");
}

core::Result<json> checked_text(const json& text) {
    if (auto checked = check_text(text, "the text", Empty::refused); !checked)
        return checked.error();
    return text;
}

core::Result<json> checked_minutes(const json& minutes) {
    if (!minutes.is_number() || !std::isfinite(minutes.get<double>()))
        return core::fail("the minutes must be a number");
    return minutes;
}

core::Result<json> checked_argument(std::string_view command, const json& value) {
    if (command == "feed") return feed_record(value);
    if (command == "calendar") return calendar_events(value);
    if (command == "gesture") return checked_gesture(value);
    if (command == "say") return checked_text(value);
    return checked_minutes(value);
}

}  // namespace

core::Result<json> checked_request(const json& request) {
    const auto command = request.find("command");
    if (!request.is_object() || command == request.end() || !command->is_string())
        return core::fail("the request names no command");
    const auto* door = find_command(command->get<std::string>());
    if (!door) return core::fail("the request names an unknown command");

    json checked{{"command", door->name}};
    if (door->argument.empty()) return checked;
    const auto argument = request.find(door->argument);
    if (argument == request.end()) {
        if (door->name == "pause") return checked;
        return core::fail(std::string(door->name) + " needs its " + std::string(door->argument));
    }
    PEMI_TRY(value, checked_argument(door->name, *argument));
    checked[std::string(door->argument)] = std::move(value);
    return checked;
}

std::string request_text(const json& checked) { return checked.dump(); }

core::Result<json> parse_request(std::string_view text) {
    if (text.size() > MAX_REQUEST_BYTES) return core::fail("the request is too large");
    const auto request = json::parse(text, nullptr, false);
    if (request.is_discarded()) return core::fail("the request is not valid JSON");
    return checked_request(request);
}

core::Result<core::PageCall> page_call_for(std::string_view text) {
    PEMI_TRY(request, parse_request(text));
    const auto* door = find_command(request["command"].get<std::string>());
    core::PageCall call{.body = door->body, .prints_value = door->prints_value};
    if (door->argument.empty()) return call;
    const auto argument = request.find(door->argument);
    if (argument == request.end()) {
        call.body = PAUSE_DEFAULT_BODY;
        return call;
    }
    call.arguments[std::string(door->argument)] = *argument;
    return call;
}

}  // namespace pemi_pet
