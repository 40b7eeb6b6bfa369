#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/calendar/ics_calendar.hpp"
#include "core/result.hpp"

namespace pemi::core {

// A vdir folder holds at most this many .ics files that are read.
inline constexpr std::size_t MAX_ICS_FILES = 5000;

// Reads one file's text, or standard input for "-", up to its own limit.
using ReadCalendarFile = std::function<Result<std::string>(std::string_view path)>;

// The events within `span` of an .ics file, standard input ("-"), or every
// .ics file of a folder (a vdir), soonest first and at most MAX_ICS_EVENTS.
// What was skipped is told on `errors`, one line each, never with a title. A
// file that cannot be read fails; a folder's unreadable file is skipped with a
// line.
//
// With `kept`, each file's reading is kept there, and a later read over the
// same span parses only the files whose text changed since.
struct KeptReading {
    std::size_t size = 0;
    std::size_t digest = 0;
    CalendarSpan span;
    CalendarReading reading;
};
using KeptReadings = std::map<std::string, KeptReading, std::less<>>;

Result<std::vector<CalendarEvent>> read_ics_place(std::string_view path,
                                                  const ReadCalendarFile& read_file,
                                                  CalendarSpan span, std::ostream& errors,
                                                  KeptReadings* kept = nullptr);

}  // namespace pemi::core
