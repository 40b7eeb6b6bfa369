#pragma once

#include <memory>

#include "gtk/calendar/calendar_reader.hpp"

// The desktop's calendars live in a module of their own, loaded when the pet
// starts: Evolution Data Server's libraries change their names between
// releases, and a pet whose module cannot load still runs, only without them.
// Its one entry point; the name is what the loader asks the module for.
#define PEMI_EDS_ENTRY "pemi_make_eds_reader"
extern "C" void pemi_make_eds_reader(pemi::core::CalendarSpan span, pemi::gtk::EventsReport report,
                                     std::unique_ptr<pemi::gtk::CalendarReader>& made);
