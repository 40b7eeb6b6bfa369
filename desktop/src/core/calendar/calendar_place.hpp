#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace pemi::core {

// Where the pet follows a calendar from: an .ics file or a folder of them, by
// its absolute path, or a subscription's address.
struct CalendarPlace {
    enum class Kind { path, subscription };
    Kind kind = Kind::path;
    std::string where;
    bool operator==(const CalendarPlace&) const = default;
};

// The place a text names, or why it is refused: an address must be https, or
// http to this machine (as core::is_loopback_host has it), since a calendar fetched
// in the clear could be read or changed on the way; a path must be absolute.
Result<CalendarPlace> calendar_place(std::string_view text);

// The remembered place, as the pet keeps it between starts, and read back;
// nothing when the text is not one (the user may have edited it).
std::string remembered_place_text(const CalendarPlace& place);
std::optional<CalendarPlace> remembered_place(std::string_view text);

}  // namespace pemi::core
