#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <variant>

#include "core/calendar/calendar_place.hpp"
#include "core/result.hpp"
#include "core/wearable/wearable_services.hpp"

namespace pemi::core {

// A call into the page: a function body the application wrote (never data),
// and its arguments. Each member of `arguments` reaches the body under its name
// as JSON text, which the body reads with JSON.parse; values never become
// script text.
struct PageCall {
    std::string_view body;
    nlohmann::json arguments = nlohmann::json::object();
    // The body returns a text that the requester wants on its standard output.
    bool prints_value = false;
    // That text is the page's look, to which the shell adds whether the pet is
    // hidden and why.
    bool adds_hidden_state = false;
    // Refused while the pet is out of sight: the call would speak a line that
    // nobody sees.
    bool needs_pet_in_sight = false;
    // The pet, if asked to hide, comes back first.
    bool shows_pet = false;
    // The pet takes the keyboard first: the page is about to want keys.
    bool takes_focus = false;
};

// The running app ends cleanly: its window closes and its storage is written.
struct EndApp {};

// The pet's window leaves the screen until asked back, or for `minutes`.
struct HidePet {
    std::optional<double> minutes;
};

// The pet's window comes back, unless something full screen still keeps it away.
struct ShowPet {};

// Calendar records given through the door: the page's calendar until the
// calendars' readers change theirs.
struct FeedCalendar {
    nlohmann::json events;
};

// The pet reads its calendar from this place from now on, and after a restart.
struct FollowCalendar {
    CalendarPlace place;
};

// The remembered wearable connections changed (`pemi-pet connect`,
// `disconnect`): the pet reads them again. `wearable` is the one connected
// or disconnected.
struct WearablesChanged {
    std::optional<Wearable> wearable;
};

// `pemi-pet connections`: how each connection is, printed for the requester.
struct ListConnections {};

// What a request that another process forwarded to the running app asks for.
using RequestAction = std::variant<PageCall, EndApp, HidePet, ShowPet, FeedCalendar, FollowCalendar,
                                   WearablesChanged, ListConnections>;

// Turns a forwarded request into its action, or refuses it with a message for
// that process.
using RequestHandler = std::function<Result<RequestAction>(std::string_view request)>;

}  // namespace pemi::core
