/*
 * Checks how events from several calendars are merged, how the next one is reported, and where
 * local midnight falls. The tests run in Berlin time around the night when summer time starts in
 * 2030, so that code adding a flat 24 hours to a day would fail.
 */
#include "core/calendar/followed_calendars.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "core/support/local_time.hpp"
#include "in_time_zone.hpp"

namespace {

using nlohmann::ordered_json;
using pemi::core::CalendarEvent;

CalendarEvent timed(std::string title, std::int64_t start) {
    return {.title = std::move(title), .start = start, .all_day = false, .date = ""};
}

// 2030-03-30 12:00 in Berlin (UTC+1): the night after is an hour short.
constexpr std::int64_t NOON = 1901098800;

// The fixture is built anew for each test, so the zone is set before the body runs.
class InBerlin : public testing::Test {
    InTimeZone m_zone{"Europe/Berlin"};
};

TEST_F(InBerlin, TheNextEventStartIsLocalTimeOrADateAndNeverATitle) {
    const auto lunch = timed("Marker lunch", NOON + 1800);
    const auto past = timed("Marker past", NOON - 60);
    // An all-day event is reported by its `date` text, without a time or offset.
    const CalendarEvent tomorrow_all_day{"Marker day", NOON + 12 * 3600, true, "2030-03-31"};
    const struct {
        std::vector<CalendarEvent> events;
        ordered_json next;
    } cases[] = {
        {{past, lunch, tomorrow_all_day}, "2030-03-30T12:30:00+01:00"},
        {{past, tomorrow_all_day}, "2030-03-31"},
        {{past}, nullptr},
        {{}, nullptr},
    };
    for (const auto& c : cases) {
        const auto members =
            pemi::core::calendar_members({"evolution", "ics-folder"}, c.events, NOON);
        EXPECT_EQ(members, (ordered_json{{"calendars", {"evolution", "ics-folder"}},
                                         {"nextEventStart", c.next}}));
        // Every title here contains "Marker", so one search over the whole output shows whether
        // any title leaked into it.
        EXPECT_EQ(members.dump().find("Marker"), std::string::npos);
    }
}

TEST_F(InBerlin, MergedEventsAreSoonestFirstAndCapped) {
    // The two lists interleave, so joining them end to end would give "bdac".
    const auto merged = pemi::core::merged_events({{timed("b", NOON + 20), timed("d", NOON + 40)},
                                                   {timed("a", NOON + 10), timed("c", NOON + 30)},
                                                   {}});
    std::string order;
    for (const auto& event : merged) order += event.title;
    EXPECT_EQ(order, "abcd");
    // Two full lists hold twice the limit. Their events are all identical, so the result also
    // shows that duplicates are kept.
    const std::vector<CalendarEvent> many(pemi::core::MAX_ICS_EVENTS, timed("x", NOON));
    EXPECT_EQ(pemi::core::merged_events({many, many}).size(), pemi::core::MAX_ICS_EVENTS);
}

TEST_F(InBerlin, TheNextMidnightIsLocalAcrossTheChangeToSummerTime) {
    // 2030-03-31 00:00 +01:00, then 2030-04-01 00:00 +02:00, 23 hours later.
    EXPECT_EQ(pemi::core::next_local_midnight(NOON), NOON + 12 * 3600);
    // Starting exactly at midnight gives the following midnight, not the same one.
    EXPECT_EQ(pemi::core::next_local_midnight(NOON + 12 * 3600), NOON + 12 * 3600 + 23 * 3600);
    EXPECT_EQ(pemi::core::local_iso_time(std::chrono::system_clock::from_time_t(NOON + 36 * 3600)),
              "2030-04-01T01:00:00+02:00");
}

}  // namespace
