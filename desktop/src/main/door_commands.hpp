#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "core/page/page_members.hpp"
#include "core/result.hpp"
#include "main/door_words.hpp"

namespace pemi_pet {

// One form of a command as --help and the man page show it, and what it does.
// A line break in `synopsis` continues it under the command's first word; a
// line break in `summary` starts its next line.
struct HelpEntry {
    std::string_view synopsis;
    std::string_view summary;
};

// A command the shell carries out itself, without asking the page.
enum class ShellAction {
    quit,
    hide,
    show,
    feed_calendar,
    follow_calendar,
    wearables_changed,
    list_connections
};

// What the requesting process does itself before the running pet hears of it:
// signing in to a wearable's service keeps its secrets out of the request.
enum class LocalStep { none, connect_wearable, disconnect_wearable };

// What the requester gets besides its exit status.
enum class Answer {
    none,
    prints_value,  // the page member's text, on standard output
    prints_look,   // the page's look, with the shell's own members added
    ends_app,      // the requester returns once the pet has gone
};

// Reads a command's words into its value (command line, before the request).
using ReadWords = WordsValue (*)(const CommandWords& words, const ReadInput& read_input);
// Checks a value as the running pet receives it; returns its known parts only.
using CheckValue = pemi::core::Result<nlohmann::json> (*)(const nlohmann::json& value);

// One command of the door: the command line reads its words with it, the
// sender and the running pet check its request with it, --help shows it.
struct DoorCommand {
    std::string_view name;
    std::span<const HelpEntry> help;
    // After "usage: pemi-pet " when its words do not fit; empty: the first
    // line of its first form.
    std::string_view usage = {};
    // Its options; each --NAME takes one value.
    std::span<const std::string_view> options = {};
    // How many positional words it takes.
    std::size_t least_words = 0;
    std::size_t most_words = 0;
    // The request member that carries its one value; empty: it takes none.
    std::string_view value = {};
    ReadWords read = nullptr;
    CheckValue check = nullptr;
    // A request without the value is whole.
    bool value_optional = false;
    // A page member's value is the request's `value` member, under the same name.
    std::variant<pemi::core::PageMember, ShellAction> carried_out_by;
    // A value that names a place to read from (a JSON object) rather than
    // holding the data itself is carried out by this: the shell follows that
    // place from then on.
    std::optional<ShellAction> place_carried_out_by = std::nullopt;
    Answer answer = Answer::none;
    // Refused while the pet is hidden: all it does is speak.
    bool needs_pet_in_sight = false;
    // Brings a pet that was asked to hide back first.
    bool shows_pet = false;
    // Gives the pet the keyboard first.
    bool takes_focus = false;
    // Done in the requesting process first; without a running pet the
    // request is not needed: the pet reads what was done when it starts.
    LocalStep done_here = LocalStep::none;
};

// What follows "usage: pemi-pet " for `command`.
std::string_view usage_of(const DoorCommand& command);

// In the order --help lists them.
std::span<const DoorCommand> door_commands();

// nullptr when no command has that name.
const DoorCommand* find_door_command(std::string_view name);

}  // namespace pemi_pet
