/*
 * Filters twice: take_read drops records the readers already gave, so a given list survives their
 * repeats, and feed drops whatever equals what the page has.
 */
#include "core/calendar/calendar_feed.hpp"

namespace pemi::core {

std::optional<nlohmann::json> CalendarFeed::take_read(nlohmann::json records) {
    if (records == m_read) return std::nullopt;
    m_read = records;
    return feed(std::move(records));
}

std::optional<nlohmann::json> CalendarFeed::take_given(nlohmann::json records) {
    return feed(std::move(records));
}

std::optional<nlohmann::json> CalendarFeed::feed(nlohmann::json records) {
    // Before the first feed m_fed holds nothing, so even an empty given list goes out.
    if (m_fed == records) return std::nullopt;
    m_fed = records;
    return records;
}

}  // namespace pemi::core
