#pragma once

#include <nlohmann/json.hpp>
#include <optional>

namespace pemi::core {

// What the page's calendar is: the latest news from either of the two places
// it comes from, the calendars' readers (their merged records, when they
// change) or the door (a list given by hand, which stays until the readers'
// records change). Each answers with the records to feed the page, only when
// they differ from what it has.
class CalendarFeed {
public:
    std::optional<nlohmann::json> take_read(nlohmann::json records);
    std::optional<nlohmann::json> take_given(nlohmann::json records);

    // The records the page has, for a new page.
    const std::optional<nlohmann::json>& fed() const { return m_fed; }

private:
    std::optional<nlohmann::json> feed(nlohmann::json records);

    // Before anything is read, the readers have nothing, which is no news.
    nlohmann::json m_read = nlohmann::json::array();
    std::optional<nlohmann::json> m_fed;
};

}  // namespace pemi::core
