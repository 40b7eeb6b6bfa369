/*
 * Turns lists of arguments into launches and checks which kind comes out: running the pet,
 * switching autostart, showing help, or sending a checked request. parse() calls the real parser
 * with FILES in place of the disk and standard input, so the contents behind --json and calendar
 * files are fixed. Successful cases compare the launch's fields or its whole JSON request, and
 * failing ones compare the exact error text.
 */
#include "main/command_line.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "main/door_values.hpp"

namespace {

using nlohmann::json;
using pemi::core::Result;

// Files by path; "-" is standard input.
pemi_pet::ReadInput files(std::map<std::string, std::string, std::less<>> contents) {
    // The lambda owns the map, so the reader stays usable after files() returns. The std::less<>
    // in the map's type lets find() take the string_view without building a string.
    return [contents = std::move(contents)](std::string_view path) -> Result<std::string> {
        const auto found = contents.find(path);
        if (found == contents.end()) return pemi::core::fail("cannot open " + std::string(path));
        return found->second;
    };
}

// Some entries exist for one error each. In broken.json the wrong closing bracket is the 16th
// byte, which is the position the message gives. big.json is one byte over the limit and holds
// only spaces, which is not valid JSON either, so its error also shows that the size is judged
// before the contents.
const auto FILES = files({
    {"oura.json", R"({"recovery": 90, "source": "Oura", "hrv": 55, "note": "x"})"},
    {"-", R"({"recovery": 64})"},
    {"today.json", R"([{"title": "Stand-up", "start": "2030-01-01T09:00:00Z"}])"},
    {"broken.json", R"({"recovery": 90)"},
    {"list.json", "[1]"},
    {"big.json", std::string(pemi_pet::MAX_INPUT_BYTES + 1, ' ')},
});

// The arguments start after the program name: an empty list runs the pet, and a command has to be
// the first element.
Result<pemi_pet::Launch> parse(std::vector<std::string> args) {
    return pemi_pet::parse_command_line(args, FILES);
}

TEST(CommandLine, WithoutACommandItRunsThePet) {
    const struct {
        std::vector<std::string> args;
        bool automation;
    } cases[] = {{{}, false}, {{"--automation"}, true}};
    for (const auto& c : cases) {
        const auto launch = parse(c.args);
        ASSERT_TRUE(launch.ok());
        ASSERT_TRUE(std::holds_alternative<pemi_pet::RunPet>(*launch));
        EXPECT_EQ(std::get<pemi_pet::RunPet>(*launch).automation, c.automation);
    }
    EXPECT_EQ(parse({"--verbose"}).error().message, "unknown option --verbose");
    // Once an option of the pet itself has come first, a later command name is not taken as a
    // command.
    EXPECT_EQ(parse({"--automation", "look"}).error().message, "unexpected argument look");
}

TEST(CommandLine, TheBackendCanBeForced) {
    using pemi::core::WindowBackend;
    // Covers the value given after a space and after an equals sign, and both orders with
    // --automation. Without the option the backend is automatic.
    const struct {
        std::vector<std::string> args;
        WindowBackend backend;
        bool automation;
    } cases[] = {
        {{}, WindowBackend::automatic, false},
        {{"--backend=layer-shell"}, WindowBackend::layer_shell, false},
        {{"--backend", "x11"}, WindowBackend::x11, false},
        {{"--automation", "--backend=x11"}, WindowBackend::x11, true},
        {{"--backend", "layer-shell", "--automation"}, WindowBackend::layer_shell, true},
    };
    for (const auto& c : cases) {
        const auto launch = parse(c.args);
        ASSERT_TRUE(launch.ok()) << launch.error().message;
        // std::get throws if the launch is of another kind, so a wrong kind fails the test here.
        const auto& run = std::get<pemi_pet::RunPet>(*launch);
        EXPECT_EQ(run.backend, c.backend);
        EXPECT_EQ(run.automation, c.automation);
    }
}

TEST(CommandLine, AutostartIsSwitchedOnOrOff) {
    const struct {
        std::vector<std::string> args;
        bool on;
    } cases[] = {
        {{"--autostart", "on"}, true}, {{"--autostart", "off"}, false}, {{"--autostart=on"}, true}};
    for (const auto& c : cases) {
        const auto launch = parse(c.args);
        ASSERT_TRUE(launch.ok()) << c.args[0] << ": " << launch.error().message;
        // Checked before std::get below, so a wrong kind fails with a plain message instead of an
        // exception.
        ASSERT_TRUE(std::holds_alternative<pemi_pet::SetAutostart>(*launch));
        EXPECT_EQ(std::get<pemi_pet::SetAutostart>(*launch).on, c.on);
    }
}

TEST(CommandLine, HelpIsShownForAHelpOptionAnywhereBeforeTheEndOfOptions) {
    // Help wins over other errors, even after an unknown command such as bogus. After "--" it is
    // ordinary text: the next test sends "--help" as something to say.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"-h"}, {"feed", "--help"}, {"say", "-h"}, {"bogus", "--help"}}) {
        const auto launch = parse(args);
        ASSERT_TRUE(launch.ok()) << args[0];
        EXPECT_TRUE(std::holds_alternative<pemi_pet::ShowHelp>(*launch)) << args[0];
    }
}

TEST(CommandLine, CommandsBecomeCheckedRequests) {
    // Options become record fields without their dashes, and numbers in text become JSON numbers.
    // A minus sign before a digit does not make an option, so "--rhr -3", "pause -5" and "say"
    // with "-3 degrees" all pass, while "--loud" is refused in the error table.
    const struct {
        std::vector<std::string> args;
        // The whole request is compared, so fields the command does not know must be gone:
        // oura.json has a "note" that does not appear in the expected record. Left-out minutes are
        // also left out of the request, which keeps a bare pause distinct from "pause 0". JSON
        // numbers compare by value, so 90 matches whether it was stored as an integer or a
        // floating-point number.
        json request;
    } cases[] = {
        {{"feed", "--recovery", "90", "--source", "Oura", "--hrv", "55"},
         {{"command", "feed"}, {"record", {{"recovery", 90}, {"source", "Oura"}, {"hrv", 55}}}}},
        {{"feed", "--recovery=72.5", "--sleep=7.5", "--strain", "11", "--steps", "9000", "--rhr",
          "-3", "--readiness", "80"},
         {{"command", "feed"},
          {"record",
           {{"recovery", 72.5},
            {"sleep", 7.5},
            {"strain", 11},
            {"steps", 9000},
            {"rhr", -3},
            {"readiness", 80}}}}},
        {{"feed"}, {{"command", "feed"}, {"record", json::object()}}},
        {{"feed", "--json", "oura.json"},
         {{"command", "feed"}, {"record", {{"recovery", 90}, {"source", "Oura"}, {"hrv", 55}}}}},
        {{"feed", "--json", "-"}, {{"command", "feed"}, {"record", {{"recovery", 64}}}}},
        {{"calendar", "today.json"},
         {{"command", "calendar"},
          {"events", json::parse(R"([{"title": "Stand-up", "start": "2030-01-01T09:00:00Z"}])")}}},
        {{"calendar", "--ics", "https://cal.example/private/abc.ics"},
         {{"command", "calendar"}, {"events", {{"ics", "https://cal.example/private/abc.ics"}}}}},
        {{"calendar", "--ics", "/"}, {{"command", "calendar"}, {"events", {{"ics", "/"}}}}},
        {{"gesture", "peace"}, {{"command", "gesture"}, {"name", "peace"}}},
        {{"say", "a \"q\" \\ </script> <b>x</b> \u2028"},
         {{"command", "say"}, {"text", "a \"q\" \\ </script> <b>x</b> \u2028"}}},
        {{"say", "--", "--help"}, {{"command", "say"}, {"text", "--help"}}},
        {{"say", "-3 degrees"}, {{"command", "say"}, {"text", "-3 degrees"}}},
        {{"pause"}, {{"command", "pause"}}},
        {{"pause", "0"}, {{"command", "pause"}, {"minutes", 0}}},
        {{"pause", "-5"}, {{"command", "pause"}, {"minutes", -5}}},
        {{"remind"}, {{"command", "remind"}}},
        {{"look"}, {{"command", "look"}}},
        {{"reset"}, {{"command", "reset"}}},
        {{"hide"}, {{"command", "hide"}}},
        {{"hide", "60"}, {{"command", "hide"}, {"minutes", 60}}},
        {{"hide", "0.5"}, {{"command", "hide"}, {"minutes", 0.5}}},
        {{"show"}, {{"command", "show"}}},
        {{"quit"}, {{"command", "quit"}}},
    };
    // The --ics case with "/" succeeds although FILES has no such entry, so that path is not read
    // through the injected reader and depends on the real file system, where "/" exists.
    for (const auto& c : cases) {
        const auto launch = parse(c.args);
        ASSERT_TRUE(launch.ok()) << c.args[0] << ": " << launch.error().message;
        ASSERT_TRUE(std::holds_alternative<pemi_pet::SendRequest>(*launch));
        EXPECT_EQ(std::get<pemi_pet::SendRequest>(*launch).request, c.request) << c.args[0];
    }
}

TEST(CommandLine, BadCommandsAndInputSayWhatIsWrong) {
    // Errors come from different stages. "abc" fails while the option is read, so the message
    // names --recovery; 101 is a number and fails in the record check, which names recovery
    // without dashes. Events are counted from 1, so the only element of list.json is event 1.
    const struct {
        std::vector<std::string> args;
        // The full text is compared, so rewording a message means changing it here too. For hide,
        // the limit of 10080 minutes is 7 x 24 x 60; 10081, 0 and -5 are refused, although pause
        // accepts 0 and -5. An option given twice is an error even when both values are the same,
        // as with --backend=x11.
        const char* error;
    } cases[] = {
        {{"dance"}, "unknown command dance"},
        {{"feed", "--recovery", "abc"}, "--recovery must be a number"},
        {{"feed", "--recovery", "101"}, "recovery must be a number from 0 to 100"},
        {{"feed", "--hrv", "55", "--hrv", "56"}, "--hrv is given twice"},
        {{"feed", "--hrv"}, "--hrv needs a value"},
        {{"feed", "--mood", "5"}, "unknown option --mood"},
        {{"feed", "--mood=5"}, "unknown option --mood"},
        {{"feed", "--source", ""}, "source must not be empty"},
        {{"feed", "--source", "\xC3"}, "source is not valid UTF-8"},
        {{"feed", "90"}, "usage: pemi-pet feed [--recovery N] [--source NAME] ..."},
        {{"feed", "--json", "oura.json", "--recovery", "5"},
         "--json gives the whole record; it takes no other option"},
        {{"feed", "--json", "broken.json"}, "broken.json is not valid JSON (at byte 16)"},
        {{"feed", "--json", "list.json"}, "a feed record must be a JSON object"},
        {{"feed", "--json", "big.json"}, "big.json is larger than 1 MiB"},
        {{"feed", "--json", "missing.json"}, "cannot open missing.json"},
        {{"calendar"}, "usage: pemi-pet calendar FILE|-"},
        {{"calendar", "oura.json"}, "a calendar must be a JSON list of events"},
        {{"calendar", "list.json"}, "event 1 is not a JSON object"},
        {{"calendar", "--ics", "missing.ics"}, "cannot open missing.ics: no such file or folder"},
        {{"calendar", "--ics", "http://calendar.example/a.ics"},
         "a calendar's address must be https (http only on this machine)"},
        {{"calendar", "--ics", "a.ics", "today.json"}, "--ics PATH takes no FILE"},
        {{"calendar", "--ics"}, "--ics needs a value"},
        {{"gesture", "fist"}, "the gesture must be wave, thumbsup or peace"},
        {{"gesture"}, "usage: pemi-pet gesture wave|thumbsup|peace"},
        {{"say"}, "usage: pemi-pet say TEXT"},
        {{"say", "two", "words"}, "usage: pemi-pet say TEXT"},
        {{"say", ""}, "the text must not be empty"},
        {{"say", "--loud"}, "unknown option --loud"},
        {{"pause", "soon"}, "MINUTES must be a number"},
        {{"pause", "5", "6"}, "usage: pemi-pet pause [MINUTES]"},
        {{"look", "now"}, "usage: pemi-pet look"},
        {{"remind", "--now"}, "unknown option --now"},
        {{"quit", "now"}, "usage: pemi-pet quit"},
        {{"hide", "0"}, "the minutes must be a number above 0, at most 10080 (a week)"},
        {{"hide", "-5"}, "the minutes must be a number above 0, at most 10080 (a week)"},
        {{"hide", "10081"}, "the minutes must be a number above 0, at most 10080 (a week)"},
        {{"hide", "soon"}, "MINUTES must be a number"},
        {{"hide", "5", "6"}, "usage: pemi-pet hide [MINUTES]"},
        {{"show", "now"}, "usage: pemi-pet show"},
        {{"--autostart"}, "--autostart needs a value"},
        {{"--autostart", "yes"}, "--autostart takes on or off"},
        {{"--autostart", "on", "--automation"}, "unknown option --automation"},
        {{"--autostart=on", "--autostart=off"}, "--autostart is given twice"},
        {{"--autostart", "on", "now"}, "usage: pemi-pet --autostart on|off"},
        {{"--backend"}, "--backend needs a value"},
        {{"--backend=wayland"}, "--backend takes layer-shell or x11"},
        {{"--backend", ""}, "--backend takes layer-shell or x11"},
        {{"--backend=x11", "--backend=x11"}, "--backend is given twice"},
        {{"--backend", "x11", "look"}, "unexpected argument look"},
    };
    for (const auto& c : cases) {
        const auto launch = parse(c.args);
        // Every case has a first argument but some have no second, so the second is looked up only
        // when it exists. The assertion stops the test before error() is read from a launch that
        // succeeded.
        ASSERT_FALSE(launch.ok()) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
        EXPECT_EQ(launch.error().message, c.error);
    }
}

}  // namespace
