#pragma once

#include <string_view>

namespace pemi::core {

// The IANA name of a Windows time-zone id ("W. Europe Standard Time" →
// "Europe/Berlin"), as calendars written by Windows programs name their zones;
// empty for an id not in the table.
std::string_view iana_zone_for_windows_id(std::string_view id);

}  // namespace pemi::core
