#include "core/calendar/calendar_gathering.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "in_time_zone.hpp"

namespace {

using pemi::core::CalendarSpan;
using pemi::core::event_for_reading;
using pemi::core::gathered_calendar;
using pemi::core::MAX_GATHERED_EVENT_BYTES;
using pemi::core::MAX_ICS_BYTES;
using pemi::core::occurring_within;
using pemi::core::read_ics;

constexpr std::int64_t HOUR = 3600;
// 2030-03-01 00:00 UTC.
constexpr std::int64_t MARCH_1_UTC = 1898553600;

// A zone of the calendar's own, which libical does not know by this name.
constexpr const char* ZONE = R"(BEGIN:VTIMEZONE
TZID:/example.org/Plus-Three
BEGIN:STANDARD
DTSTART:19700101T000000
TZOFFSETFROM:+0300
TZOFFSETTO:+0300
END:STANDARD
END:VTIMEZONE)";

std::string event(const std::string& uid, const std::string& lines) {
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:" + uid + "\r\n" + lines + "END:VEVENT\r\n";
}

class CalendarGathering : public testing::Test {
protected:
    InTimeZone m_zone{"UTC"};

    static CalendarSpan span() { return {.from = MARCH_1_UTC, .to = MARCH_1_UTC + 48 * HOUR}; }
};

// The loose parts a calendar service sends read as one calendar: the zone
// sent beside the events places their times, a repeating event's moved
// instance replaces its own, and one sent without a line end still closes.
TEST_F(CalendarGathering, LoosePartsReadAsOneCalendar) {
    const auto text = gathered_calendar(
        {ZONE},
        {event("zoned", "DTSTART;TZID=/example.org/Plus-Three:20300301T120000\r\n"),
         event("daily", "DTSTART:20300228T080000Z\r\nRRULE:FREQ=DAILY\r\n"),
         event("daily", "RECURRENCE-ID:20300302T080000Z\r\nDTSTART:20300302T100000Z\r\n"),
         "BEGIN:VEVENT\r\nUID:day\r\nSUMMARY:day\r\nDTSTART;VALUE=DATE:20300302\r\nEND:VEVENT"});
    const auto reading = read_ics(text, span());
    EXPECT_TRUE(reading.skipped.empty());
    struct Expected {
        std::string title;
        std::int64_t start;
        bool all_day;
    };
    const std::vector<Expected> expected{
        {"daily", MARCH_1_UTC + 8 * HOUR, false},
        {"zoned", MARCH_1_UTC + 9 * HOUR, false},
        {"day", MARCH_1_UTC + 24 * HOUR, true},
        {"daily", MARCH_1_UTC + 34 * HOUR, false},
    };
    ASSERT_EQ(reading.events.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(reading.events[i].title, expected[i].title) << i;
        EXPECT_EQ(reading.events[i].start, expected[i].start) << i;
        EXPECT_EQ(reading.events[i].all_day, expected[i].all_day) << i;
    }
}

// A service that sends more than a calendar may hold: the text stops soon
// after the limit and is refused whole, not read in part.
TEST_F(CalendarGathering, TextPastTheLimitIsRefused) {
    const auto one = event("big" + std::string(4000, 'x'), "DTSTART:20300301T080000Z\r\n");
    const std::vector<std::string> events(MAX_ICS_BYTES / one.size() * 3, one);
    const auto text = gathered_calendar({}, events);
    EXPECT_LT(text.size(), MAX_ICS_BYTES + 2 * one.size());
    const auto reading = read_ics(text, span());
    EXPECT_TRUE(reading.events.empty());
    EXPECT_EQ(reading.skipped.size(), 1u);
}

// Folded as a calendar service folds a long value: 74 bytes, then lines
// starting with a space.
std::string folded(const std::string& name, std::size_t bytes) {
    std::string line = name + ":" + std::string(60, 'A');
    for (std::size_t done = 60; done < bytes; done += 74) line += "\r\n " + std::string(74, 'A');
    return line + "\r\n";
}

// Only the lines the reader reads are kept, whole when folded, in any case;
// what an event carries beside them (attachments, descriptions, alarms)
// is left out however large.
TEST(EventForReading, KeepsOnlyTheLinesReadIcsReads) {
    const auto kept = event_for_reading(
        "BEGIN:VEVENT\nuid:a\r\nSUMMARY:Long\r\n  title\r\nDTSTART;TZID=Z:20300301T080000\r\n" +
        folded("ATTACH;ENCODING=BASE64;VALUE=BINARY", 8 * 1024 * 1024) +
        folded("DESCRIPTION", 4000) +
        "RRULE:FREQ=DAILY\r\nEXDATE:20300302T080000\r\nSTATUS:CONFIRMED\r\n"
        "BEGIN:VALARM\r\nSUMMARY:alarm\r\nTRIGGER:-PT5M\r\nEND:VALARM\r\nEND:VEVENT");
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept,
              "BEGIN:VEVENT\r\nuid:a\r\nSUMMARY:Long\r\n  title\r\n"
              "DTSTART;TZID=Z:20300301T080000\r\nRRULE:FREQ=DAILY\r\nEXDATE:20300302T080000\r\n"
              "STATUS:CONFIRMED\r\nEND:VEVENT\r\n");
    EXPECT_FALSE(event_for_reading("BEGIN:VEVENT\r\n" +
                                   folded("SUMMARY", MAX_GATHERED_EVENT_BYTES) + "END:VEVENT\r\n"));
}

// One event with a large attachment beside ordinary ones: every ordinary
// one is still read, and the large one too.
TEST_F(CalendarGathering, EventWithALargeAttachmentLeavesTheOthersRead) {
    std::vector<std::string> events;
    for (int i = 0; i < 20; ++i)
        events.push_back(event(std::to_string(i), "DTSTART:20300301T080000Z\r\n"));
    std::string attached = "DTSTART:20300301T090000Z\r\n";
    attached += folded("ATTACH;VALUE=BINARY", 2 * MAX_ICS_BYTES);
    events.insert(events.begin() + 10, event("attached", attached));
    std::vector<std::string> kept;
    for (const auto& e : events) kept.push_back(event_for_reading(e).value());
    const auto reading = read_ics(gathered_calendar({}, kept), span());
    EXPECT_FALSE(reading.refused);
    EXPECT_EQ(reading.events.size(), 21u);
}

TEST_F(CalendarGathering, QueryNamesTheSpanInUtc) {
    EXPECT_EQ(occurring_within({.from = MARCH_1_UTC - HOUR, .to = MARCH_1_UTC + 47 * HOUR}),
              "(occur-in-time-range? (make-time \"20300228T230000Z\") "
              "(make-time \"20300302T230000Z\"))");
}

}  // namespace
