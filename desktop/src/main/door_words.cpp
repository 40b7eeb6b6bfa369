/*
 * Turns the words typed after a command into the JSON value its request carries. split_words sorts
 * them into options and positional words; then one of the read functions, each of the ReadWords
 * shape, makes the value from them. Files and standard input are read through the caller's
 * read_input, so the requesting process does the reading. The readers check how the words fit
 * together, and mostly leave the value's own shape to the checks in door_values.
 */
#include "main/door_words.hpp"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <iostream>

#include "core/calendar/calendar_place.hpp"
#include "core/calendar/ics_files.hpp"
#include "core/wearable/wearable_services.hpp"
#include "main/door_values.hpp"

namespace pemi_pet {

using nlohmann::json;
namespace core = pemi::core;

namespace {

// Names the input in error messages, where a bare "-" would tell the user little.
std::string input_name(std::string_view path) {
    return path == "-" ? std::string("standard input") : std::string(path);
}

core::Result<json> read_document(std::string_view path, const ReadInput& read_input) {
    PEMI_TRY(text, read_input(path));
    return parse_document(text, input_name(path));
}

// A file, folder or address the running pet follows from now on: a path is
// made absolute here, where it was meant, and must exist.
WordsValue follow_place(const std::string& where) {
    namespace fs = std::filesystem;
    // An address is told by its "://" and stays as typed. A relative path has to be resolved in
    // this process, because the running pet may have another working directory: cal/../work.ics
    // typed in /home/x becomes /home/x/work.ics.
    std::string place = where;
    if (where.find("://") == std::string::npos) {
        std::error_code error;
        const auto absolute = fs::absolute(fs::path(where), error).lexically_normal();
        // `error` still holds the outcome of absolute() when it is tested here; exists() then
        // reuses it.
        if (error || !fs::exists(absolute, error))
            return core::fail("cannot open " + where + ": no such file or folder");
        place = absolute.string();
    }
    PEMI_TRY(checked, core::calendar_place(place));
    return std::optional<json>(json{{"ics", checked.where}});
}

}  // namespace

core::Result<CommandWords> split_words(std::span<const std::string> args,
                                       std::span<const std::string_view> known_options) {
    CommandWords words;
    bool options_ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Only two dashes start an option, so "-" for standard input and a number such as "-3"
        // stay positional.
        if (options_ended || !arg.starts_with("--")) {
            words.positional.push_back(arg);
            continue;
        }
        // Only the first "--" is swallowed; a later one is a positional word like any other.
        if (arg == "--") {
            options_ended = true;
            continue;
        }
        const auto equals = arg.find('=');
        // For "--hrv=-3" the equals sign is at 5, so the name is the 3 characters from 2, "hrv".
        // Without an equals sign the count is npos and the name runs to the end.
        const std::string name = arg.substr(2, equals == std::string::npos ? equals : equals - 2);
        if (std::ranges::find(known_options, name) == known_options.end())
            return core::fail("unknown option " + arg.substr(0, equals));
        std::string value;
        if (equals != std::string::npos) {
            // Only the first equals sign splits: "--source=a=b" gives "a=b". "--source=" gives an
            // empty value and does not take the next word.
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            // The next word is taken whatever it looks like, even when it starts with "--", and
            // the step of `i` keeps it from being read again.
            value = args[++i];
        } else {
            return core::fail("--" + name + " needs a value");
        }
        // emplace leaves an existing entry alone and reports it, so a repeated option is refused
        // even with the same value.
        if (!words.options.emplace(name, std::move(value)).second)
            return core::fail("--" + name + " is given twice");
    }
    return words;
}

// --hrv 40 --source ring gives {"hrv": 40.0, "source": "ring"}. Without options the value is an
// empty record, not a missing one.
WordsValue read_record(const CommandWords& words, const ReadInput& read_input) {
    json record = json::object();
    if (const auto file = words.options.find("json"); file != words.options.end()) {
        if (words.options.size() > 1)
            return core::fail("--json gives the whole record; it takes no other option");
        PEMI_TRY(document, read_document(file->second, read_input));
        record = std::move(document);
    }
    // The map is sorted by name, so with several bad numbers the first by name is the one
    // reported, not the first typed.
    for (const auto& [name, value] : words.options) {
        if (name == "json") continue;
        if (name == "source") {
            record[name] = value;
            continue;
        }
        PEMI_TRY(number, parse_number(value, "--" + name));
        record[name] = number;
    }
    return std::optional<json>(std::move(record));
}

WordsValue read_document_file(const CommandWords& words, const ReadInput& read_input) {
    // at(0) throws when there is no word, so the caller has to make sure of one first, as
    // read_calendar does.
    PEMI_TRY(document, read_document(words.positional.at(0), read_input));
    return std::optional<json>(std::move(document));
}

// The JSON shape of the result differs by form: FILE gives the document as it is, --ics with "-"
// gives a list of records, and --ics with a path or address gives {"ics": PLACE}.
// request_action_for tells a place from data by that shape.
WordsValue read_calendar(const CommandWords& words, const ReadInput& read_input) {
    const auto ics = words.options.find("ics");
    if (ics == words.options.end()) {
        if (words.positional.empty()) return core::fail("usage: pemi-pet calendar FILE|-");
        return read_document_file(words, read_input);
    }
    if (!words.positional.empty()) return core::fail("--ics PATH takes no FILE");
    const std::string& where = ics->second;
    if (where == "-") {
        // Standard input is read once, here: there is nothing to follow.
        PEMI_TRY(events,
                 core::read_ics_place(where, read_input,
                                      core::today_and_tomorrow(std::time(nullptr)), std::cerr));
        return std::optional<json>(core::calendar_records(events));
    }
    return follow_place(where);
}

WordsValue read_word(const CommandWords& words, const ReadInput&) {
    return std::optional<json>(words.positional.at(0));
}

// The number of words depends on the service, so it is checked here: "oura" alone passes, "oura x"
// and a lone "gadgetbridge" get the usage line.
WordsValue read_connection(const CommandWords& words, const ReadInput&) {
    const auto* service = pemi::core::find_wearable(words.positional.at(0));
    if (!service) return pemi::core::fail("connect takes oura, whoop or gadgetbridge");
    const bool takes_path = service->wearable == pemi::core::Wearable::gadgetbridge;
    if (takes_path && words.positional.size() < 2)
        return pemi::core::fail("usage: pemi-pet connect gadgetbridge PATH");
    if (!takes_path && words.positional.size() > 1)
        return pemi::core::fail("usage: pemi-pet connect " + std::string(service->name));
    return std::optional<json>(service->name);
}

WordsValue read_wearable(const CommandWords& words, const ReadInput&) {
    return std::optional<json>(words.positional.at(0));
}

WordsValue read_minutes(const CommandWords& words, const ReadInput&) {
    // An empty optional means that no value was given, which is not the same as a JSON null: the
    // request then goes without the member.
    if (words.positional.empty()) return std::optional<json>();
    PEMI_TRY(minutes, parse_number(words.positional[0], "MINUTES"));
    return std::optional<json>(minutes);
}

}  // namespace pemi_pet
