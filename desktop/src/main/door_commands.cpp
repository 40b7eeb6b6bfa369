/*
 * Describes the commands a launch can hand to the running pet as one constant table, so that
 * parsing, help and dispatch can read the same rows. A row ties a name to its help, word limits
 * and, where it takes a value, the functions that read and check it. It also names what carries
 * the command out, either a core command or a ShellAction. Connect and disconnect add a step that
 * the requesting process does itself first. Callers list the table or look up one row by name;
 * nothing here changes at run time, so no call order matters.
 */
#include "main/door_commands.hpp"

#include <algorithm>

#include "main/door_values.hpp"

namespace pemi_pet {

namespace core = pemi::core;

namespace {

// Names stand here without the leading dashes that the help text shows. A new option has to be
// added both here and in the help below, since neither is derived from the other.
constexpr std::string_view FEED_OPTIONS[] = {"recovery", "source", "sleep",     "hrv", "strain",
                                             "steps",    "rhr",    "readiness", "json"};

// Line breaks are set by hand inside the strings. The first synopsis runs over two lines, so the
// feed row carries its own shorter usage; otherwise usage_of would cut it off after "[--strain
// N]".
constexpr HelpEntry FEED_HELP[] = {
    {"feed [--recovery N] [--source NAME] [--sleep N] [--hrv N] [--strain N]\n"
     "[--steps N] [--rhr N] [--readiness N]",
     "feed wearable data (recovery 0 to 100)"},
    {"feed --json FILE|-",
     "feed a whole record, a JSON object, from a file or\n"
     "standard input"},
};
// Order matters: the calendar row has no usage of its own, so usage_of takes the first entry and
// gives "calendar FILE|-".
constexpr HelpEntry CALENDAR_HELP[] = {
    {"calendar FILE|-",
     "feed calendar events: a JSON list of objects with\n"
     "\"title\", \"start\" (a date text or milliseconds; a date\n"
     "alone is local) and \"allDay\" (true or false)"},
    {"calendar --ics PATH|URL",
     "follow an .ics file, a folder of them (a vdir) or an\n"
     "https subscription: today's and tomorrow's events,\n"
     "read again when they change, also after a restart;\n"
     "titles stay on this machine"},
};
constexpr std::string_view CALENDAR_OPTIONS[] = {"ics"};
constexpr HelpEntry GESTURE_HELP[] = {
    {"gesture wave|thumbsup|peace", "react to a hand gesture (peace pauses nudges)"},
};
// The row sets both word limits to 1, so a line with spaces has to be quoted in the shell to
// arrive as one argument.
constexpr HelpEntry SAY_HELP[] = {{"say TEXT", "speak a line"}};
// The 90 is text only. The row passes on no default, so this must be kept in step with the one the
// page chooses.
constexpr HelpEntry PAUSE_HELP[] = {
    {"pause [MINUTES]", "mute nudges and the stroll (default 90 minutes)"},
};
constexpr HelpEntry REMIND_HELP[] = {{"remind", "say a nudge now"}};
constexpr HelpEntry CHAT_HELP[] = {
    {"chat", "open the chat with the keyboard in its field (shows\na hidden Pemi first)"},
};
constexpr HelpEntry LOOK_HELP[] = {
    {"look",
     "print the current look as JSON, with whether Pemi\n"
     "is hidden and why, the calendars it reads, when the\n"
     "next event starts and how each wearable connection is"},
};
constexpr HelpEntry RESET_HELP[] = {
    {"reset",
     "put the window back bottom-right, unpinned, at its\n"
     "default size, and show it if it was hidden"},
};
constexpr HelpEntry HIDE_HELP[] = {
    {"hide [MINUTES]",
     "take Pemi off the screen, for MINUTES or until\n"
     "\"pemi-pet show\"; lines it would speak are dropped"},
};
constexpr HelpEntry SHOW_HELP[] = {
    {"show", "bring a hidden Pemi back (it still steps aside\nfor full screen)"},
};
// The first synopsis leaves out gadgetbridge, so the row spells out a usage covering all three
// names. PATH is why that row allows two words.
constexpr HelpEntry CONNECT_HELP[] = {
    {"connect oura|whoop",
     "sign in to the service in your browser and read your\n"
     "recovery from it from now on; asks for the client id\n"
     "and secret of the application you registered there\n"
     "(kept only in the desktop's Secret Service)"},
    {"connect gadgetbridge PATH",
     "read sleep, heart-rate variability and resting heart\n"
     "rate from Gadgetbridge's exported database at PATH"},
};
constexpr HelpEntry CONNECTIONS_HELP[] = {
    {"connections",
     "list the connected wearables and how each one is:\n"
     "connected, waiting for today's score, signed out or\n"
     "offline"},
};
constexpr HelpEntry DISCONNECT_HELP[] = {
    {"disconnect oura|whoop|gadgetbridge", "forget a connection and its sign-in"},
};
constexpr HelpEntry QUIT_HELP[] = {{"quit", "end Pemi; what it stored is kept"}};

// Adding a command is a row here and, where it has one, its page member in
// the core's table.
constexpr DoorCommand DOOR_COMMANDS[] = {
    {.name = "feed",
     .help = FEED_HELP,
     .usage = "feed [--recovery N] [--source NAME] ...",
     .options = FEED_OPTIONS,
     .value = "record",
     .read = read_record,
     .check = feed_record,
     .carried_out_by = core::FEED},
    {.name = "calendar",
     .help = CALENDAR_HELP,
     .options = CALENDAR_OPTIONS,
     .most_words = 1,
     .value = "events",
     .read = read_calendar,
     .check = calendar_events,
     .carried_out_by = ShellAction::feed_calendar,
     .place_carried_out_by = ShellAction::follow_calendar},
    {.name = "gesture",
     .help = GESTURE_HELP,
     .least_words = 1,
     .most_words = 1,
     .value = "name",
     .read = read_word,
     .check = gesture_name,
     .carried_out_by = core::GESTURE},
    {.name = "say",
     .help = SAY_HELP,
     .least_words = 1,
     .most_words = 1,
     .value = "text",
     .read = read_word,
     .check = spoken_text,
     .carried_out_by = core::SAY,
     .needs_pet_in_sight = true},
    // Without minutes the page chooses its default.
    {.name = "pause",
     .help = PAUSE_HELP,
     .most_words = 1,
     .value = "minutes",
     .read = read_minutes,
     .check = pause_minutes,
     .value_optional = true,
     .carried_out_by = core::PAUSE_NUDGES},
    {.name = "remind", .help = REMIND_HELP, .carried_out_by = core::REMIND},
    {.name = "chat",
     .help = CHAT_HELP,
     .carried_out_by = core::OPEN_CHAT,
     .shows_pet = true,
     .takes_focus = true},
    {.name = "look",
     .help = LOOK_HELP,
     .carried_out_by = core::GET_LOOK,
     .answer = Answer::prints_look},
    {.name = "reset", .help = RESET_HELP, .carried_out_by = core::RESET_WINDOW, .shows_pet = true},
    // Without minutes it stays hidden until shown.
    {.name = "hide",
     .help = HIDE_HELP,
     .most_words = 1,
     .value = "minutes",
     .read = read_minutes,
     .check = hide_minutes,
     .value_optional = true,
     .carried_out_by = ShellAction::hide},
    {.name = "show", .help = SHOW_HELP, .carried_out_by = ShellAction::show},
    {.name = "connect",
     .help = CONNECT_HELP,
     .usage = "connect oura|whoop|gadgetbridge [PATH]",
     .least_words = 1,
     .most_words = 2,
     .value = "wearable",
     .read = read_connection,
     .check = wearable_name,
     .carried_out_by = ShellAction::wearables_changed,
     .done_here = LocalStep::connect_wearable},
    {.name = "connections",
     .help = CONNECTIONS_HELP,
     .carried_out_by = ShellAction::list_connections,
     .answer = Answer::prints_value},
    {.name = "disconnect",
     .help = DISCONNECT_HELP,
     .least_words = 1,
     .most_words = 1,
     .value = "wearable",
     .read = read_wearable,
     .check = wearable_name,
     .carried_out_by = ShellAction::wearables_changed,
     .done_here = LocalStep::disconnect_wearable},
    {.name = "quit",
     .help = QUIT_HELP,
     .carried_out_by = ShellAction::quit,
     .answer = Answer::ends_app},
};

}  // namespace

// Without an explicit usage, the first help entry's synopsis serves, up to its first line break.
// With no break, find gives npos and substr keeps the whole text, as for "pause [MINUTES]". A row
// therefore needs at least one help entry, because front() on an empty list is undefined.
std::string_view usage_of(const DoorCommand& command) {
    if (!command.usage.empty()) return command.usage;
    const auto synopsis = command.help.front().synopsis;
    return synopsis.substr(0, synopsis.find('\n'));
}

// The span views the static table, in table order, and stays valid for the whole run.
std::span<const DoorCommand> door_commands() { return DOOR_COMMANDS; }

// Compares whole names, case included, so "connect" doesn't match "connections". An unknown or
// empty name gives null, which callers must check for. The pointer leads into the static table and
// is not to be freed.
const DoorCommand* find_door_command(std::string_view name) {
    const auto found = std::ranges::find(DOOR_COMMANDS, name, &DoorCommand::name);
    return found == std::end(DOOR_COMMANDS) ? nullptr : &*found;
}

}  // namespace pemi_pet
