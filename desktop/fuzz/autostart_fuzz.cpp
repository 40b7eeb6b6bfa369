// The autostart entry's Exec key: a program path quoted and escaped by the
// shell, read back as a desktop session reads it (the key's string escapes
// first, then the Exec quoting, then %% as a percent sign). Beyond crashes
// and sanitizer reports it holds the quoting to its promise: any path without
// a control character comes back as exactly one argument, that path, on one
// line of the entry; a path with one has no entry.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz_check.hpp"
#include "main/autostart.hpp"

namespace {

using pemi_fuzz::expect;

// Characters that only a quoted argument may hold, and those escaped inside
// the quotes, as the desktop entry's Exec key defines them.
constexpr std::string_view RESERVED = " \t\n\"'\\><~|&;$*?#()`";
constexpr std::string_view ESCAPED_IN_QUOTES = "\"`$\\";

// The key's string escapes: \s \n \t \r \\, each letter and what it stands for.
constexpr std::pair<char, char> STRING_ESCAPES[] = {
    {'s', ' '}, {'n', '\n'}, {'t', '\t'}, {'r', '\r'}, {'\\', '\\'}};

std::optional<std::string> unescape_string(std::string_view value) {
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            text += value[i];
            continue;
        }
        if (++i == value.size()) return std::nullopt;
        const auto escape =
            std::ranges::find(STRING_ESCAPES, value[i], &std::pair<char, char>::first);
        if (escape == std::end(STRING_ESCAPES)) return std::nullopt;
        text += escape->second;
    }
    return text;
}

// The Exec key's arguments; std::nullopt when the key breaks its rules.
std::optional<std::vector<std::string>> exec_arguments(std::string_view exec) {
    std::vector<std::string> arguments;
    std::string current;
    bool in_argument = false;
    bool quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (c == '%') {
            if (i + 1 == exec.size() || exec[i + 1] != '%') return std::nullopt;  // a field code
            current += '%';
            in_argument = true;
            ++i;
        } else if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\') {
                if (i + 1 == exec.size() ||
                    ESCAPED_IN_QUOTES.find(exec[i + 1]) == std::string_view::npos)
                    return std::nullopt;
                current += exec[++i];
            } else {
                current += c;
            }
        } else if (c == ' ') {
            if (in_argument) arguments.push_back(current);
            current.clear();
            in_argument = false;
        } else if (c == '"') {
            if (in_argument) return std::nullopt;  // quotes enclose a whole argument
            quoted = true;
            in_argument = true;
        } else if (RESERVED.find(c) != std::string_view::npos) {
            return std::nullopt;  // must be quoted
        } else {
            current += c;
            in_argument = true;
        }
    }
    if (quoted) return std::nullopt;
    if (in_argument) arguments.push_back(current);
    return arguments;
}

bool has_control_character(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    return false;
}

// The values of the entry's Exec lines.
std::vector<std::string> exec_lines(std::string_view entry) {
    std::vector<std::string> values;
    for (std::size_t start = 0; start < entry.size();) {
        const auto end = entry.find('\n', start);
        const auto line = entry.substr(start, end - start);
        if (line.starts_with("Exec=")) values.emplace_back(line.substr(5));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view path(reinterpret_cast<const char*>(data), size);
    pemi::core::Identity identity;
    identity.product_name = "Pemi";
    identity.description = "A living desktop companion";
    identity.bundle_identifier = "example.talvek.pemi-pet";
    const auto exec = pemi_pet::exec_argument(path);
    const auto entry = pemi_pet::autostart_entry(identity, path);
    expect(exec.ok() == entry.ok(), "the entry is written exactly when the path has a form");
    if (path.empty() || has_control_character(path)) {
        expect(!exec.ok(), "an empty path or one with a control character has no form");
        return 0;
    }
    expect(exec.ok(), "any other path has a form");

    const auto values = exec_lines(*entry);
    expect(values.size() == 1 && values[0] == *exec, "the entry has one Exec line, this form");
    const auto unescaped = unescape_string(*exec);
    expect(unescaped.has_value(), "the form is a valid string value");
    const auto arguments = exec_arguments(*unescaped);
    expect(arguments.has_value(), "the form keeps the Exec key's quoting rules");
    expect(arguments->size() == 1 && (*arguments)[0] == path,
           "the form reads back as one argument, the path itself");
    return 0;
}
