#pragma once

#include <memory>
#include <string>

#include "gtk/calendar/calendar_reader.hpp"

namespace pemi::gtk {

// A calendar subscription: an .ics address (https, or http on loopback, as the
// door checked), fetched now and refreshed while the reader lives. The address
// may hold a private token: it is never printed, only its host.
std::unique_ptr<CalendarReader> make_subscription_reader(std::string url, core::CalendarSpan span,
                                                         EventsReport report);

}  // namespace pemi::gtk
