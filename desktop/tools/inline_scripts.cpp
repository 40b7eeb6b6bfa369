/*
 * Finds the script elements in an HTML text that carry their code inline, and returns where each
 * body starts and how long it is. The search goes forward once: opening tag, end of that tag,
 * closing tag, then on from there. Elements with a src attribute are passed over. It is a plain
 * text scan and builds no document tree.
 */
#include "inline_scripts.hpp"

#include <algorithm>
#include <cctype>
#include <string>

namespace pemi::tools {
namespace {

// The cast is needed because isspace is undefined for negative values, which bytes above 127 are
// where char is signed.
bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

std::size_t find_ignoring_case(std::string_view text, std::string_view needle, std::size_t from) {
    // The start must not lie past the end of the text; a start right at the end searches an empty
    // range and gives npos.
    const auto found =
        std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), needle.begin(),
                    needle.end(), [](char a, char b) { return lower(a) == lower(b); });
    return found == text.end() ? std::string_view::npos
                               : static_cast<std::size_t>(found - text.begin());
}

// Attribute names of an opening tag's inside (after "<script", before ">").
bool has_src_attribute(std::string_view attributes) {
    std::size_t at = 0;
    while (at < attributes.size()) {
        while (at < attributes.size() && (is_space(attributes[at]) || attributes[at] == '/')) ++at;
        // The name may be empty when a stray '=' comes first; that '=' is then consumed below, so
        // each round still moves forward.
        const auto name_start = at;
        while (at < attributes.size() && !is_space(attributes[at]) && attributes[at] != '=' &&
               attributes[at] != '/')
            ++at;
        std::string name(attributes.substr(name_start, at - name_start));
        std::transform(name.begin(), name.end(), name.begin(), lower);
        // The whole name is compared, so data-src does not count.
        if (name == "src") return true;
        while (at < attributes.size() && is_space(attributes[at])) ++at;
        if (at < attributes.size() && attributes[at] == '=') {
            ++at;
            while (at < attributes.size() && is_space(attributes[at])) ++at;
            // Values are skipped whole, so the word src inside title="a src b" is not taken for a
            // name. A quote that never closes ends the scan.
            if (at < attributes.size() && (attributes[at] == '"' || attributes[at] == '\'')) {
                const auto close = attributes.find(attributes[at], at + 1);
                at = close == std::string_view::npos ? attributes.size() : close + 1;
            } else {
                while (at < attributes.size() && !is_space(attributes[at])) ++at;
            }
        }
    }
    return false;
}

// End of an opening tag: the first '>' outside quotes.
std::size_t tag_end(std::string_view html, std::size_t from) {
    // Holds the mark that opened the current quote, or 0 outside quotes. Only the same mark closes
    // it, so the apostrophe in "it's" changes nothing.
    char quote = 0;
    for (auto at = from; at < html.size(); ++at) {
        const char c = html[at];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return at;
        }
    }
    return std::string_view::npos;
}

}  // namespace

std::vector<ScriptText> find_inline_scripts(std::string_view html) {
    constexpr std::string_view OPEN = "<script";
    constexpr std::string_view CLOSE = "</script";
    std::vector<ScriptText> scripts;
    std::size_t at = 0;
    while ((at = find_ignoring_case(html, OPEN, at)) != std::string_view::npos) {
        const auto after_name = at + OPEN.size();
        if (after_name >= html.size()) break;
        const char next = html[after_name];
        // Only a space, '>' or '/' ends the tag's name here, so <scripts> is a different element
        // and the search goes on behind the match.
        if (!is_space(next) && next != '>' && next != '/') {
            at = after_name;
            continue;
        }
        const auto end = tag_end(html, after_name);
        if (end == std::string_view::npos) break;
        // For <script>a</script> the tag ends at 7, so the body starts at 8; the closing tag is at
        // 9, which gives a length of 1.
        const auto body = end + 1;
        const auto close = find_ignoring_case(html, CLOSE, body);
        // A script that is never closed ends the search, and those found before it are still
        // returned.
        if (close == std::string_view::npos) break;
        if (!has_src_attribute(html.substr(after_name, end - after_name)))
            scripts.push_back({body, close - body});
        // Going on behind the closing tag keeps a "<script" inside a script's own text from being
        // taken for a new element.
        at = close + CLOSE.size();
    }
    return scripts;
}

}  // namespace pemi::tools
