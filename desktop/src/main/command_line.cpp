/*
 * Turns the program's arguments into one Launch value: help, the autostart switch, running the
 * pet, or a request for the running pet. An argument list that is empty or begins with a dash
 * concerns this process, while any other first word is looked up as a door command. A command's
 * words are split and counted by its table row, read into a JSON request, then checked as a whole.
 * Some commands also get a LocalCall, built from the same words once the check has passed.
 */
#include "main/command_line.hpp"

#include <algorithm>

#include "main/door_commands.hpp"
#include "main/door_request.hpp"

namespace pemi_pet {

using nlohmann::json;
namespace core = pemi::core;

namespace {

// The search stops at "--", so "say -- --help" is not taken as a call for help, while "say --help"
// is.
bool asks_for_help(std::span<const std::string> args) {
    for (const auto& arg : args) {
        if (arg == "--") return false;
        if (arg == "--help" || arg == "-h") return true;
    }
    return false;
}

core::Status expect_positional(const CommandWords& words, std::size_t least, std::size_t most,
                               std::string_view usage) {
    const auto count = words.positional.size();
    if (count < least || count > most) return core::fail("usage: pemi-pet " + std::string(usage));
    return core::done();
}

// Builds the request before checking: the command's name and, when its row has a reader, the value
// under the key the row names. For "say hello" the keys are "command" and "text".
core::Result<json> raw_request(std::string_view command, std::span<const std::string> args,
                               const ReadInput& read_input) {
    const auto* door = find_door_command(command);
    if (!door) return core::fail("unknown command " + std::string(command));
    PEMI_TRY(words, split_words(args, door->options));
    if (auto usage = expect_positional(words, door->least_words, door->most_words, usage_of(*door));
        !usage)
        return usage.error();
    json request{{"command", door->name}};
    // Rows without a reader, such as remind, carry nothing beyond the name.
    if (!door->read) return request;
    PEMI_TRY(value, door->read(words, read_input));
    // The reader may succeed with no value; the key is then left out rather than set to null.
    if (value) request[std::string(door->value)] = std::move(*value);
    return request;
}

// The door has checked the words already.
std::optional<LocalCall> local_call(std::span<const std::string> args) {
    // Neither this lookup nor the split below is tested for failure, because raw_request has
    // already done both with the same words. Call this after it has succeeded.
    const auto* door = find_door_command(args[0]);
    if (door->done_here == LocalStep::none) return std::nullopt;
    auto words = split_words(args.subspan(1), door->options);
    // at(0) relies on the table: the rows with a local step, connect and disconnect, both demand
    // at least one word.
    LocalCall call{.step = door->done_here, .wearable = words->positional.at(0), .path = {}};
    if (words->positional.size() > 1) call.path = words->positional[1];
    return call;
}

core::Result<Launch> set_autostart(std::span<const std::string> args) {
    constexpr std::string_view OPTION[] = {"autostart"};
    PEMI_TRY(words, split_words(args, OPTION));
    if (!words.positional.empty() || words.options.size() != 1)
        return core::fail("usage: pemi-pet --autostart on|off");
    const auto& value = words.options.begin()->second;
    if (value != "on" && value != "off") return core::fail("--autostart takes on or off");
    return Launch{SetAutostart{value == "on"}};
}

bool names_autostart(std::span<const std::string> args) {
    // The equals sign is part of the prefix, so "--autostarted" does not match and is refused
    // later as an unknown option.
    return std::ranges::any_of(args, [](const std::string& arg) {
        return arg == "--autostart" || arg.starts_with("--autostart=");
    });
}

core::Result<core::WindowBackend> backend_named(std::string_view name) {
    if (name == "layer-shell") return core::WindowBackend::layer_shell;
    if (name == "x11") return core::WindowBackend::x11;
    return core::fail("--backend takes layer-shell or x11");
}

// Accepts the options in any order. The backend stays automatic unless one is named; naming it
// twice is an error even when both values agree.
core::Result<Launch> run_pet(std::span<const std::string> args) {
    RunPet run;
    bool backend_given = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const auto& arg = args[i];
        if (arg == "--automation") {
            run.automation = true;
            continue;
        }
        if (arg == "--backend" || arg.starts_with("--backend=")) {
            if (backend_given) return core::fail("--backend is given twice");
            backend_given = true;
            std::string_view name;
            if (arg == "--backend") {
                // Checked before the index moves on, since the value is the next argument. In
                // "--backend x11 --automation" the increment consumes "x11", and the loop
                // continues with "--automation".
                if (i + 1 == args.size()) return core::fail("--backend needs a value");
                name = args[++i];
            } else {
                // "--backend=" with nothing after it yields an empty name, which backend_named
                // refuses.
                name = std::string_view(arg).substr(std::string_view("--backend=").size());
            }
            PEMI_TRY(backend, backend_named(name));
            run.backend = backend;
            continue;
        }
        return core::fail((arg.starts_with("-") ? "unknown option " : "unexpected argument ") +
                          arg);
    }
    return Launch{run};
}

}  // namespace

core::Result<Launch> parse_command_line(std::span<const std::string> args,
                                        const ReadInput& read_input) {
    // The order of these tests matters: help wins over everything, and autostart is sought before
    // run_pet, which would reject it as unknown. Both look at the first argument's dash, so the
    // words of a command are left to that command.
    if (asks_for_help(args)) return Launch{ShowHelp{}};
    if (!args.empty() && args[0].starts_with("-") && names_autostart(args))
        return set_autostart(args);
    if (args.empty() || args[0].starts_with("-")) return run_pet(args);
    PEMI_TRY(request, raw_request(args[0], args.subspan(1), read_input));
    PEMI_TRY(checked, checked_request(request));
    return Launch{SendRequest{std::move(checked), local_call(args)}};
}

}  // namespace pemi_pet
