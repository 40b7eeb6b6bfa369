/*
 * Holds the table of commands against what describes it: its own rows, the help text, the man page
 * and the README. The table is the reference; the two documents are read from the repository and
 * reduced to plain lists of command forms or names, then compared with lists built from the table.
 * They must match in order as well as content, so adding or moving a command means changing them
 * together.
 */
#include "main/door_commands.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "main/help.hpp"

namespace {

using pemi_pet::door_commands;

std::string repo_file(const std::string& path) {
    std::ifstream in(std::string(PEMI_REPO_ROOT) + "/" + path);
    // An expectation is used because ASSERT returns without a value and cannot stand in a function
    // that returns a string; a missing file is reported and yields empty text.
    EXPECT_TRUE(in) << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Every form of every command, on one line, in the table's order.
std::vector<std::string> table_synopses() {
    std::vector<std::string> synopses;
    for (const auto& command : door_commands()) {
        for (const auto& entry : command.help) {
            std::string synopsis(entry.synopsis);
            for (auto& c : synopsis)
                if (c == '\n') c = ' ';
            synopses.push_back(synopsis);
        }
    }
    return synopses;
}

// A man page font macro's line as it reads: .B and .I join their arguments
// with spaces, the alternating macros (.BI, .BR, .RB, ...) without; quotes
// group, font escapes go and "\-" is a dash.
std::string troff_text(const std::string& line) {
    const auto space = line.find(' ');
    const std::string macro = line.substr(1, space - 1);
    std::vector<std::string> arguments;
    std::string current;
    bool quoted = false;
    bool any = false;
    for (std::size_t i = space + 1; i < line.size(); ++i) {
        const char c = line[i];
        // Quotes are dropped and only switch whether a space splits arguments; `any` records that
        // an argument has begun, so an empty quoted one still counts.
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any) arguments.push_back(current);
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (any) arguments.push_back(current);
    std::string joined;
    for (const auto& argument : arguments) {
        // A one-letter macro puts spaces between arguments: .B say hi gives "say hi", and .BR "say
        // " hi gives the same text from its quoted space.
        if (!joined.empty() && macro.size() == 1) joined += ' ';
        joined += argument;
    }
    std::string text;
    for (std::size_t i = 0; i < joined.size(); ++i) {
        if (joined[i] == '\\' && i + 1 < joined.size() && joined[i + 1] == 'f') {
            // With the loop's own step this passes three characters: the backslash, the f and the
            // font letter.
            i += 2;
        } else if (joined[i] == '\\' && i + 1 < joined.size() && joined[i + 1] == '-') {
            text += '-';
            ++i;
        } else {
            text += joined[i];
        }
    }
    return text;
}

TEST(DoorCommands, EachRowIsWhole) {
    for (const auto& command : door_commands()) {
        const std::string name(command.name);
        ASSERT_FALSE(command.help.empty()) << name;
        EXPECT_TRUE(pemi_pet::usage_of(command).starts_with(command.name)) << name;
        for (const auto& entry : command.help) {
            EXPECT_TRUE(entry.synopsis.starts_with(command.name)) << name;
            EXPECT_FALSE(entry.summary.empty()) << name;
        }
        EXPECT_LE(command.least_words, command.most_words) << name;
        // A value is read, checked and named together, and only a command
        // that takes one reads words or options into it.
        const bool takes_value = !command.value.empty();
        EXPECT_EQ(command.read != nullptr, takes_value) << name;
        EXPECT_EQ(command.check != nullptr, takes_value) << name;
        if (!takes_value) {
            EXPECT_TRUE(command.options.empty() && command.most_words == 0) << name;
        }
        if (const auto* member = std::get_if<pemi::core::PageMember>(&command.carried_out_by)) {
            EXPECT_FALSE(member->body.empty()) << name;
            EXPECT_EQ(member->value, command.value) << name;
            // A page command needs a second body exactly when its value is optional, for the call
            // made without one.
            EXPECT_EQ(!member->body_without_value.empty(), command.value_optional) << name;
            EXPECT_NE(command.answer, pemi_pet::Answer::ends_app) << name;
        } else {
            // The shell's own actions print nothing and check what they take.
            EXPECT_EQ(command.answer == pemi_pet::Answer::ends_app,
                      std::get<pemi_pet::ShellAction>(command.carried_out_by) ==
                          pemi_pet::ShellAction::quit)
                << name;
            EXPECT_TRUE(!takes_value || command.check != nullptr) << name;
        }
        // Compares addresses, not contents: the lookup must return the row in the table itself,
        // and a name used twice would fail for one of its rows.
        EXPECT_EQ(pemi_pet::find_door_command(command.name), &command) << name;
    }
}

TEST(DoorCommands, HelpShowsEveryFormOfEveryCommand) {
    const auto help = std::string(pemi_pet::help_text());
    for (const auto& command : door_commands()) {
        for (const auto& entry : command.help) {
            // Only the first line of a form is looked for, anchored to a line start and two spaces
            // so that a mention within a sentence does not count.
            const auto first_line = entry.synopsis.substr(0, entry.synopsis.find('\n'));
            EXPECT_NE(help.find("\n  " + std::string(first_line)), std::string::npos) << first_line;
        }
    }
}

TEST(DoorCommands, TheManPageListsTheFormsOfTheTableInItsOrder) {
    std::vector<std::string> listed;
    bool in_commands = false;
    bool after_tag = false;
    for (const auto& line : lines_of(repo_file("desktop/data/pemi-pet.1.in"))) {
        if (line.starts_with(".SH")) in_commands = line == ".SH COMMANDS";
        if (!in_commands) continue;
        // Tested before the flag is updated, so the line after .TP is taken and not .TP itself.
        if (after_tag) listed.push_back(troff_text(line));
        after_tag = line == ".TP";
    }
    EXPECT_EQ(listed, table_synopses());
}

TEST(DoorCommands, TheReadmeShowsEveryCommandInTheTablesOrder) {
    const auto readme = repo_file("README.md");
    const auto section = readme.find("## Feeding Pemi from scripts: the command door");
    ASSERT_NE(section, std::string::npos);
    const auto block = readme.find("```sh\n", section);
    const auto block_end = readme.find("```\n", block + 6);
    ASSERT_NE(block_end, std::string::npos);
    std::vector<std::string> shown;
    for (const auto& line : lines_of(readme.substr(block, block_end - block))) {
        const auto at = line.find("pemi-pet ");
        if (at == std::string::npos) continue;
        // The 9 is the length of "pemi-pet ". When the command ends the line, no space is found
        // and the oversized length takes the rest of the line.
        const auto word = line.substr(at + 9, line.find(' ', at + 9) - (at + 9));
        // Options are passed over and neighbouring examples of one command count once; an example
        // of it after another command would be listed again and fail the comparison.
        if (word.starts_with("-") || (!shown.empty() && shown.back() == word)) continue;
        shown.push_back(word);
    }
    std::vector<std::string> names;
    for (const auto& command : door_commands()) names.emplace_back(command.name);
    EXPECT_EQ(shown, names);
}

}  // namespace
