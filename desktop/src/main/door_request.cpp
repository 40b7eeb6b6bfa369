/*
 * Turns the JSON text of a request into a checked request, and that into the action that carries
 * it out. parse_request bounds the text's size and nesting, then checked_request looks the command
 * up in the door's table and builds a fresh object from the members that row knows.
 * request_action_for starts from that result, so it and shell_action read members without testing
 * them again. The sending process uses request_text and ends_app on a request that was checked the
 * same way.
 */
#include "main/door_request.hpp"

#include "core/calendar/calendar_place.hpp"
#include "core/support/shallow_json.hpp"
#include "core/wearable/wearable_services.hpp"
#include "main/door_commands.hpp"

namespace pemi_pet {

using nlohmann::json;
namespace core = pemi::core;

namespace {

// `request` must come from checked_request: apart from the optional minutes of a hiding, members
// are read without a test for their presence or type.
core::RequestAction shell_action(ShellAction action, const DoorCommand& door, const json& request) {
    switch (action) {
        case ShellAction::quit:
            return core::EndApp{};
        case ShellAction::hide: {
            // A hiding without minutes is a valid request and becomes a HidePet without a
            // duration.
            const auto minutes = request.find(door.value);
            if (minutes == request.end()) return core::HidePet{};
            return core::HidePet{minutes->get<double>()};
        }
        case ShellAction::show:
            return core::ShowPet{};
        case ShellAction::feed_calendar:
            return core::FeedCalendar{request[std::string(door.value)]};
        case ShellAction::follow_calendar: {
            // Checked already: the value is a place.
            auto place =
                core::calendar_place(request[std::string(door.value)]["ics"].get<std::string>());
            return core::FollowCalendar{*place};
        }
        case ShellAction::wearables_changed: {
            // Checked already: the value names a service.
            const auto* service =
                core::find_wearable(request[std::string(door.value)].get<std::string>());
            return core::WearablesChanged{service->wearable};
        }
        case ShellAction::list_connections:
            return core::ListConnections{};
    }
    // Each enumerator returns above; this is reached only by a value outside the enumeration.
    return core::EndApp{};
}

}  // namespace

core::Result<json> checked_request(const json& request) {
    const auto command = request.find("command");
    // find() on a JSON value that is not an object gives end(), so looking up the command before
    // this test does no harm.
    if (!request.is_object() || command == request.end() || !command->is_string())
        return core::fail("the request names no command");
    const auto* door = find_door_command(command->get<std::string>());
    if (!door) return core::fail("the request names an unknown command");

    // Starting from an empty object rather than a copy is what drops members the row does not
    // name.
    json checked{{"command", door->name}};
    if (door->value.empty()) return checked;
    const auto value = request.find(door->value);
    if (value == request.end()) {
        if (door->value_optional) return checked;
        return core::fail(std::string(door->name) + " needs its " + std::string(door->value));
    }
    // The check is called without a null test, so a table row that names a value must also have a
    // check. What it returns replaces the value as sent.
    PEMI_TRY(accepted, door->check(*value));
    checked[std::string(door->value)] = std::move(accepted);
    return checked;
}

std::string request_text(const json& checked) { return checked.dump(); }

bool ends_app(const json& checked) {
    const auto* door = find_door_command(checked.value("command", ""));
    return door && door->answer == Answer::ends_app;
}

core::Result<json> parse_request(std::string_view text) {
    if (text.size() > MAX_REQUEST_BYTES) return core::fail("the request is too large");
    const auto request = core::parse_shallow(text);
    // parse_shallow discards both broken and too deeply nested text; accept() reads the text again
    // just to tell which message fits.
    if (request.is_discarded())
        return core::fail(json::accept(text) ? "the request nests too deeply"
                                             : "the request is not valid JSON");
    return checked_request(request);
}

core::Result<core::RequestAction> request_action_for(std::string_view text) {
    PEMI_TRY(request, parse_request(text));
    // checked_request has found this name in the table already, so the pointer is not null.
    const auto& door = *find_door_command(request["command"].get<std::string>());
    // One command can take data or a place: a list of calendar events goes on to the row's usual
    // action, while {"ics": PLACE} is an object and goes to the place's action. This has to be
    // asked first, as the usual action would take the object for data.
    if (door.place_carried_out_by && request.contains(door.value) &&
        request[std::string(door.value)].is_object())
        return shell_action(*door.place_carried_out_by, door, request);
    if (const auto* action = std::get_if<ShellAction>(&door.carried_out_by))
        return shell_action(*action, door, request);
    const auto& member = std::get<core::PageMember>(door.carried_out_by);
    core::PageCall call{
        .body = member.body,
        .prints_value = door.answer == Answer::prints_value || door.answer == Answer::prints_look,
        .adds_hidden_state = door.answer == Answer::prints_look,
        .needs_pet_in_sight = door.needs_pet_in_sight,
        .shows_pet = door.shows_pet,
        .takes_focus = door.takes_focus};
    if (door.value.empty()) return core::RequestAction{std::move(call)};
    const auto value = request.find(door.value);
    // A missing value got past the check only because the row calls it optional; the page member
    // then has a separate body that uses no argument.
    if (value == request.end()) {
        call.body = member.body_without_value;
        return core::RequestAction{std::move(call)};
    }
    // The argument goes by the page member's own name for it, which is separate from the request's
    // member name.
    call.arguments[std::string(member.value)] = *value;
    return core::RequestAction{std::move(call)};
}

}  // namespace pemi_pet
