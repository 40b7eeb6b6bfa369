#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace pemi_pet {

// A vdir folder holds at most this many .ics files that are read.
inline constexpr std::size_t MAX_ICS_FILES = 5000;

// The calendar records of today and tomorrow (around `now`, local time) from
// an .ics file, standard input ("-"), or every .ics file of a folder (a vdir),
// soonest first and at most MAX_CALENDAR_EVENTS. What was skipped is told on
// `errors`, one line each, never with a title. A file that cannot be read
// fails; a folder's unreadable file is skipped with a line.
pemi::core::Result<nlohmann::json> read_ics_calendar(
    std::string_view path,
    const std::function<pemi::core::Result<std::string>(std::string_view)>& read_input,
    std::int64_t now, std::ostream& errors);

}  // namespace pemi_pet
