#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "gtk/calendar/calendar_reader.hpp"

namespace pemi::gtk {

// An .ics file or a folder of them (a vdir), read now and again shortly after
// anything in it changes (a vdir sync writes many files at once). A file that
// goes away leaves no events until it comes back.
std::unique_ptr<CalendarReader> make_ics_watch(std::string path, core::CalendarSpan span,
                                               EventsReport report);

// One calendar file's text, refused unless it is a regular file within the
// size an .ics file may have: a pipe or a device would never end.
core::Result<std::string> read_calendar_file(std::string_view path);

}  // namespace pemi::gtk
