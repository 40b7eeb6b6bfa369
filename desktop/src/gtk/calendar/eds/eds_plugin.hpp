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

// The PEMI_BUILD_ID the module was compiled with, asked before the entry
// point: only a module built with the pet may be handed its C++ types. Plain
// C, so that asking is safe whatever the module was built from.
#define PEMI_EDS_BUILD_ID_ENTRY "pemi_eds_build_id"
extern "C" const char* pemi_eds_build_id();
