/*
 * Builds the --help text from a fixed opening, one entry for each form of each command in the
 * door's table, and a fixed ending. Entries are laid out in two columns, with synopses on the left
 * and summaries starting at `SUMMARY_COLUMN`. The text is put together on the first call to
 * `help_text` and kept from then on.
 */
#include "main/help.hpp"

#include <string>

#include "main/door_commands.hpp"

namespace pemi_pet {

namespace {

constexpr std::string_view INDENT = "  ";
// Where a command's summary begins.
constexpr std::size_t SUMMARY_COLUMN = 24;

constexpr std::string_view BEFORE_COMMANDS =
    R"(Usage: pemi-pet [--backend=layer-shell|x11] [--automation]
       pemi-pet --autostart on|off
       pemi-pet COMMAND [ARGUMENTS]

Without a command, starts Pemi. When Pemi already runs on this desktop
session, brings it to the front instead.

Commands hand data to the Pemi that runs on this desktop session:
)";

// The leading line break leaves a blank line after the last command. The limits are written out
// here, so they have to follow `MAX_INPUT_BYTES` and `MAX_CALENDAR_EVENTS` when those change.
constexpr std::string_view AFTER_COMMANDS = R"(
Files and standard input may hold at most 1 MiB; a calendar at most 1000
events. "--" ends the options, so a text may begin with a dash.

Options:
  --autostart on|off    start Pemi with the desktop session, or no longer
                        (an entry in $XDG_CONFIG_HOME/autostart)
  --backend=layer-shell|x11
                        where Pemi's window lives: a layer surface of the
                        Wayland session, or an X11 window (through XWayland
                        on Wayland). Without it: the layer surface when the
                        Wayland compositor offers one, else X11
  --automation          let a WebDriver drive Pemi's page (for tests)
  -h, --help            show this help

Examples:
  pemi-pet feed --recovery 82 --source Oura --hrv 55 --sleep 7.5
  echo '{"recovery": 64, "source": "Garmin", "steps": 9000}' | pemi-pet feed --json -
  pemi-pet calendar ~/today.json
  pemi-pet say "Stand-up in five minutes."
  pemi-pet pause 30
  pemi-pet look

SIGTERM, SIGINT and SIGHUP end Pemi as quit does.

Exit status: 0 done; 1 Pemi is not running or did not take the request;
2 the command or its input is not valid.
)";

// Each line of `text` after the first starts at `column`.
std::string indented(std::string_view text, std::size_t column) {
    std::string lines;
    for (const char c : text) {
        lines += c;
        if (c == '\n') lines.append(column, ' ');
    }
    return lines;
}

// "  synopsis    summary", the summary at its column, or on the next line when
// the synopsis reaches it.
std::string entry_lines(std::string_view command, const HelpEntry& entry) {
    std::string lines(INDENT);
    // Continuation lines align after the command's name and a space: for "feed" that is 2 + 4 + 1,
    // column 7.
    lines += indented(entry.synopsis, INDENT.size() + command.size() + 1);
    // Without a line break `rfind` gives `npos`, and adding 1 wraps to 0, so the whole text counts
    // as the last line.
    const auto last_line = lines.size() - (lines.rfind('\n') + 1);
    // At least two spaces must separate the columns: a last line of 22 characters still fits, one
    // of 23 moves the summary to the next line.
    if (last_line + 2 <= SUMMARY_COLUMN) {
        lines.append(SUMMARY_COLUMN - last_line, ' ');
    } else {
        lines += '\n';
        lines.append(SUMMARY_COLUMN, ' ');
    }
    lines += indented(entry.summary, SUMMARY_COLUMN);
    return lines + '\n';
}

std::string whole_help() {
    std::string text(BEFORE_COMMANDS);
    for (const auto& command : door_commands())
        for (const auto& entry : command.help) text += entry_lines(command.name, entry);
    return text += AFTER_COMMANDS;
}

}  // namespace

std::string_view help_text() {
    // The static string lives until the program ends, so the returned view stays valid after the
    // call.
    static const std::string text = whole_help();
    return text;
}

}  // namespace pemi_pet
