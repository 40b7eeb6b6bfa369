// The command door: a later start's command line, checked and turned into a
// request, and a request as another process may send it to the running pet.
// The first byte picks which. For a command line, the rest is the arguments
// separated by NUL bytes, and after the first pair of NUL bytes the text that
// every file and standard input hold.
//
// Beyond crashes, sanitizer reports and uncaught exceptions it holds the door
// to its promises: whatever the sender checked, the running pet accepts
// unchanged; whatever the pet accepts it accepts again as it is, and turns
// into one page call of a known command whose arguments are JSON texts, or
// into one of the shell's own actions.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/result.hpp"
#include "fuzz_check.hpp"
#include "main/command_line.hpp"
#include "main/door_request.hpp"

namespace {

using nlohmann::json;
using pemi_fuzz::expect;

constexpr std::string_view FILE_SEPARATOR{"\0\0", 2};

std::vector<std::string> split_arguments(std::string_view text) {
    std::vector<std::string> args;
    if (text.empty()) return args;
    for (std::size_t start = 0;;) {
        const auto end = text.find('\0', start);
        args.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return args;
        start = end + 1;
    }
}

void check_accepted(std::string_view text) {
    const auto request = pemi_pet::parse_request(text);
    const auto action = pemi_pet::request_action_for(text);
    expect(request.ok() == action.ok(), "a request is carried out exactly when accepted");
    if (!request) return;

    const auto again = pemi_pet::checked_request(*request);
    expect(again && *again == *request, "an accepted request passes the check again unchanged");
    const auto* call = std::get_if<pemi::core::PageCall>(&*action);
    const auto* calendar = std::get_if<pemi::core::FeedCalendar>(&*action);
    const bool shell_action = std::holds_alternative<pemi::core::HidePet>(*action) ||
                              std::holds_alternative<pemi::core::ShowPet>(*action) ||
                              calendar != nullptr;
    expect(call != nullptr || shell_action || pemi_pet::ends_app(*request),
           "a page call, a hide, show or calendar the shell carries out, or quit ends the app");
    if (calendar) expect(calendar->events.is_array(), "a calendar's events are a list");
    if (const auto* hide = std::get_if<pemi::core::HidePet>(&*action))
        expect(!hide->minutes || (*hide->minutes > 0 && *hide->minutes <= 10080),
               "a hiding lasts more than nothing and at most a week");
    if (!call) return;
    expect(!call->body.empty() && call->arguments.size() <= 1, "one known command, one argument");
    for (const auto& argument : call->arguments) {
        const std::string text = argument.dump();
        expect(json::parse(text, nullptr, false) == argument, "an argument is a JSON text");
    }
}

void check_command_line(std::string_view input) {
    const auto separator = input.find(FILE_SEPARATOR);
    const auto file = separator == std::string_view::npos
                          ? std::string_view()
                          : input.substr(separator + FILE_SEPARATOR.size());
    const auto args = split_arguments(input.substr(0, separator));
    const pemi_pet::ReadInput read_input =
        [file](std::string_view) -> pemi::core::Result<std::string> { return std::string(file); };

    const auto launch = pemi_pet::parse_command_line(args, read_input);
    if (!launch) return;
    const auto* send = std::get_if<pemi_pet::SendRequest>(&*launch);
    if (!send) return;
    const std::string text = pemi_pet::request_text(send->request);
    const auto accepted = pemi_pet::parse_request(text);
    expect(accepted && *accepted == send->request,
           "the running pet accepts what the sender checked");
    check_accepted(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0)
        check_command_line(input);
    else
        check_accepted(input);
    return 0;
}
