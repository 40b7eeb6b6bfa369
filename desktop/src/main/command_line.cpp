#include "main/command_line.hpp"

#include <algorithm>
#include <map>
#include <optional>

#include "main/door_request.hpp"
#include "main/door_values.hpp"

namespace pemi_pet {

using nlohmann::json;
namespace core = pemi::core;

namespace {

// A subcommand's words after its name: options (--name VALUE or --name=VALUE,
// each taking one value) and positional words; "--" ends the options.
struct Words {
    std::map<std::string, std::string, std::less<>> options;
    std::vector<std::string> positional;
};

bool asks_for_help(std::span<const std::string> args) {
    for (const auto& arg : args) {
        if (arg == "--") return false;
        if (arg == "--help" || arg == "-h") return true;
    }
    return false;
}

core::Result<Words> split_words(std::span<const std::string> args,
                                std::span<const std::string_view> known_options) {
    Words words;
    bool options_ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (options_ended || !arg.starts_with("--")) {
            words.positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options_ended = true;
            continue;
        }
        const auto equals = arg.find('=');
        const std::string name = arg.substr(2, equals == std::string::npos ? equals : equals - 2);
        if (std::ranges::find(known_options, name) == known_options.end())
            return core::fail("unknown option " + arg.substr(0, equals));
        std::string value;
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            return core::fail("--" + name + " needs a value");
        }
        if (!words.options.emplace(name, std::move(value)).second)
            return core::fail("--" + name + " is given twice");
    }
    return words;
}

core::Status expect_positional(const Words& words, std::size_t least, std::size_t most,
                               std::string_view usage) {
    const auto count = words.positional.size();
    if (count < least || count > most) return core::fail("usage: pemi-pet " + std::string(usage));
    return core::done();
}

std::string input_name(std::string_view path) {
    return path == "-" ? std::string("standard input") : std::string(path);
}

core::Result<json> read_document(std::string_view path, const ReadInput& read_input) {
    PEMI_TRY(text, read_input(path));
    return parse_document(text, input_name(path));
}

constexpr std::string_view FEED_OPTIONS[] = {"recovery", "source", "sleep",     "hrv", "strain",
                                             "steps",    "rhr",    "readiness", "json"};

core::Result<json> feed_request(std::span<const std::string> args, const ReadInput& read_input) {
    PEMI_TRY(words, split_words(args, FEED_OPTIONS));
    if (auto usage = expect_positional(words, 0, 0, "feed [--recovery N] [--source NAME] ...");
        !usage)
        return usage.error();
    json record = json::object();
    if (const auto file = words.options.find("json"); file != words.options.end()) {
        if (words.options.size() > 1)
            return core::fail("--json gives the whole record; it takes no other option");
        PEMI_TRY(document, read_document(file->second, read_input));
        record = std::move(document);
    }
    for (const auto& [name, value] : words.options) {
        if (name == "json") continue;
        if (name == "source") {
            record[name] = value;
            continue;
        }
        PEMI_TRY(number, parse_number(value, "--" + name));
        record[name] = number;
    }
    return json{{"command", "feed"}, {"record", std::move(record)}};
}

core::Result<json> calendar_request(std::span<const std::string> args,
                                    const ReadInput& read_input) {
    PEMI_TRY(words, split_words(args, {}));
    if (auto usage = expect_positional(words, 1, 1, "calendar FILE|-"); !usage)
        return usage.error();
    PEMI_TRY(events, read_document(words.positional[0], read_input));
    return json{{"command", "calendar"}, {"events", std::move(events)}};
}

core::Result<json> one_word_request(std::span<const std::string> args, std::string_view command,
                                    std::string_view member, std::string_view usage) {
    PEMI_TRY(words, split_words(args, {}));
    if (auto checked = expect_positional(words, 1, 1, usage); !checked) return checked.error();
    return json{{"command", command}, {member, words.positional[0]}};
}

core::Result<json> pause_request(std::span<const std::string> args) {
    PEMI_TRY(words, split_words(args, {}));
    if (auto usage = expect_positional(words, 0, 1, "pause [MINUTES]"); !usage)
        return usage.error();
    json request{{"command", "pause"}};
    if (words.positional.empty()) return request;
    PEMI_TRY(minutes, parse_number(words.positional[0], "MINUTES"));
    request["minutes"] = minutes;
    return request;
}

core::Result<json> bare_request(std::span<const std::string> args, std::string_view command) {
    PEMI_TRY(words, split_words(args, {}));
    if (auto usage = expect_positional(words, 0, 0, command); !usage) return usage.error();
    return json{{"command", command}};
}

core::Result<json> raw_request(std::string_view command, std::span<const std::string> args,
                               const ReadInput& read_input) {
    if (command == "feed") return feed_request(args, read_input);
    if (command == "calendar") return calendar_request(args, read_input);
    if (command == "gesture")
        return one_word_request(args, command, "name", "gesture wave|thumbsup|peace");
    if (command == "say") return one_word_request(args, command, "text", "say TEXT");
    if (command == "pause") return pause_request(args);
    if (command == "remind" || command == "look" || command == "reset")
        return bare_request(args, command);
    return core::fail("unknown command " + std::string(command));
}

core::Result<Launch> run_pet(std::span<const std::string> args) {
    RunPet run;
    for (const auto& arg : args) {
        if (arg != "--automation")
            return core::fail((arg.starts_with("-") ? "unknown option " : "unexpected argument ") +
                              arg);
        run.automation = true;
    }
    return Launch{run};
}

}  // namespace

core::Result<Launch> parse_command_line(std::span<const std::string> args,
                                        const ReadInput& read_input) {
    if (asks_for_help(args)) return Launch{ShowHelp{}};
    if (args.empty() || args[0].starts_with("-")) return run_pet(args);
    PEMI_TRY(request, raw_request(args[0], args.subspan(1), read_input));
    PEMI_TRY(checked, checked_request(request));
    return Launch{SendRequest{std::move(checked)}};
}

}  // namespace pemi_pet
