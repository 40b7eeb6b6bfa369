/*
 * Translates Windows time-zone ids to IANA names by searching a fixed table that is built at
 * compile time. An id outside the table gives an empty view, which callers have to tell apart from
 * a name.
 */
#include "core/calendar/windows_zones.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

namespace pemi::core {

namespace {

// The zones of the most used Windows ids, each mapped to the city the CLDR
// table gives for its own territory.
constexpr std::pair<std::string_view, std::string_view> WINDOWS_ZONES[] = {
    {"UTC", "UTC"},
    {"GMT Standard Time", "Europe/London"},
    {"Greenwich Standard Time", "Atlantic/Reykjavik"},
    {"W. Europe Standard Time", "Europe/Berlin"},
    {"Romance Standard Time", "Europe/Paris"},
    {"Central Europe Standard Time", "Europe/Budapest"},
    {"Central European Standard Time", "Europe/Warsaw"},
    {"E. Europe Standard Time", "Europe/Chisinau"},
    {"FLE Standard Time", "Europe/Kiev"},
    {"GTB Standard Time", "Europe/Bucharest"},
    {"Russian Standard Time", "Europe/Moscow"},
    {"Turkey Standard Time", "Europe/Istanbul"},
    {"Israel Standard Time", "Asia/Jerusalem"},
    {"Arabian Standard Time", "Asia/Dubai"},
    {"India Standard Time", "Asia/Kolkata"},
    {"China Standard Time", "Asia/Shanghai"},
    {"Singapore Standard Time", "Asia/Singapore"},
    {"Tokyo Standard Time", "Asia/Tokyo"},
    {"Korea Standard Time", "Asia/Seoul"},
    {"AUS Eastern Standard Time", "Australia/Sydney"},
    {"New Zealand Standard Time", "Pacific/Auckland"},
    {"Eastern Standard Time", "America/New_York"},
    {"Central Standard Time", "America/Chicago"},
    {"Mountain Standard Time", "America/Denver"},
    {"US Mountain Standard Time", "America/Phoenix"},
    {"Pacific Standard Time", "America/Los_Angeles"},
    {"Alaskan Standard Time", "America/Anchorage"},
    {"Hawaiian Standard Time", "Pacific/Honolulu"},
    {"Atlantic Standard Time", "America/Halifax"},
    {"E. South America Standard Time", "America/Sao_Paulo"},
    {"South Africa Standard Time", "Africa/Johannesburg"},
};

}  // namespace

// The result points into the table's string literals, never into `id`, so it stays valid after the
// caller's text is gone.
std::string_view iana_zone_for_windows_id(std::string_view id) {
    // The projection compares `id` with the first half of each pair. The match is exact, including
    // case, spaces and dots: "Tokyo Standard Time" gives "Asia/Tokyo", but "tokyo standard time"
    // finds nothing. The search goes through the table in order, so entries need no sorting.
    const auto* zone =
        std::ranges::find(WINDOWS_ZONES, id, &std::pair<std::string_view, std::string_view>::first);
    // The end position is no entry and must not be dereferenced, so it is tested first.
    return zone == std::end(WINDOWS_ZONES) ? std::string_view{} : zone->second;
}

}  // namespace pemi::core
