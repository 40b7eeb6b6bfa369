/*
 * Sorts a text into a subscription's address or an absolute path, and keeps the result between
 * starts as one line of JSON. remembered_place sends the stored text through calendar_place again,
 * so an edited one meets the same rules as a new one.
 */
#include "core/calendar/calendar_place.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/net/address_host.hpp"
#include "core/net/address_policy.hpp"
#include "core/support/shallow_json.hpp"
#include "core/support/utf8.hpp"

namespace pemi::core {
namespace {

constexpr std::size_t MAX_PLACE_BYTES = 4096;

}  // namespace

Result<CalendarPlace> calendar_place(std::string_view text) {
    if (text.empty()) return fail("the calendar's place is empty");
    if (text.size() > MAX_PLACE_BYTES) return fail("the calendar's place is too long");
    // The unsigned char matters: as negative chars, the bytes of non-ASCII letters would count as
    // below 0x20.
    if (!valid_utf8(text) ||
        std::ranges::any_of(text, [](unsigned char c) { return c < 0x20 || c == 0x7f; }))
        return fail("the calendar's place holds control characters");
    const auto scheme_end = text.find("://");
    // A text with "://" anywhere is judged as an address and never falls back to being a path.
    if (scheme_end != std::string_view::npos) {
        const auto host = host_of(text);
        if (host.empty()) return fail("the calendar's address names no host");
        if (may_fetch_from(text.substr(0, scheme_end), host))
            return CalendarPlace{CalendarPlace::Kind::subscription, std::string(text)};
        return fail("a calendar's address must be https (http only on this machine)");
    }
    if (!text.starts_with('/')) return fail("the calendar's path must be absolute");
    return CalendarPlace{CalendarPlace::Kind::path, std::string(text)};
}

std::string remembered_place_text(const CalendarPlace& place) {
    return nlohmann::json{{"ics", place.where}}.dump() + "\n";
}

std::optional<CalendarPlace> remembered_place(std::string_view text) {
    // Bounds the text before it is parsed; twice the place's own limit leaves room for the JSON
    // around it and for escapes.
    if (text.size() > MAX_PLACE_BYTES * 2) return std::nullopt;
    const auto document = parse_shallow(text);
    if (!document.is_object()) return std::nullopt;
    const auto ics = document.find("ics");
    if (ics == document.end() || !ics->is_string()) return std::nullopt;
    auto place = calendar_place(ics->get<std::string>());
    if (!place) return std::nullopt;
    return *place;
}

}  // namespace pemi::core
