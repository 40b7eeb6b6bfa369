#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"

namespace pemi_pet {

// Reads a file, or standard input for "-"; refuses more than MAX_INPUT_BYTES.
using ReadInput = std::function<pemi::core::Result<std::string>(std::string_view path)>;

// A command's words after its name: options (--name VALUE or --name=VALUE,
// each taking one value) and positional words; "--" ends the options.
struct CommandWords {
    std::map<std::string, std::string, std::less<>> options;
    std::vector<std::string> positional;
};

pemi::core::Result<CommandWords> split_words(std::span<const std::string> args,
                                             std::span<const std::string_view> known_options);

// What a command's words give as its value: std::nullopt when they give none.
using WordsValue = pemi::core::Result<std::optional<nlohmann::json>>;

// feed: a record from its options, or with --json a whole record from a file.
WordsValue read_record(const CommandWords& words, const ReadInput& read_input);
// calendar: the JSON document in the file its one word names.
WordsValue read_document_file(const CommandWords& words, const ReadInput& read_input);
// calendar: the JSON document in the file its one word names, or with --ics
// the events of today and tomorrow in an .ics file or a folder of them.
WordsValue read_calendar(const CommandWords& words, const ReadInput& read_input);
// gesture, say: the one word as it is.
WordsValue read_word(const CommandWords& words, const ReadInput& read_input);
// pause: a number of minutes, when one is given.
WordsValue read_minutes(const CommandWords& words, const ReadInput& read_input);

// connect: a wearable service's name; gadgetbridge, and only it, takes the
// path of its exported database after it (read by the connecting process,
// which remembers it; the request carries only the name).
WordsValue read_connection(const CommandWords& words, const ReadInput& read_input);
// disconnect: a wearable service's name.
WordsValue read_wearable(const CommandWords& words, const ReadInput& read_input);

}  // namespace pemi_pet
