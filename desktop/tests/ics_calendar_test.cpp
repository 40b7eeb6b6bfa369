/*
 * Feeds calendar texts to read_ics and checks the events and the skip reasons that come back.
 * Small builders wrap event lines into a calendar, and seen() reduces a reading to the fields
 * compared. The clock is fixed to the morning of 2030-03-01 and the zone to Berlin, so expected
 * starts can be written as offsets from two midnights. Beside ordinary zones and repeats, the
 * tables hold hostile rules and sizes, for which the reader must stop early and say why.
 */
#include "core/calendar/ics_calendar.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "in_time_zone.hpp"

namespace {

using pemi::core::CalendarEvent;
using pemi::core::CalendarReading;
using pemi::core::CalendarSpan;
using pemi::core::read_ics;

constexpr std::int64_t HOUR = 3600;
// 2030-03-01 00:00 UTC; Berlin is an hour ahead in March.
constexpr std::int64_t MARCH_1_UTC = 1898553600;
// Berlin's midnight is 23:00 UTC on 28 February, 1898550000, so it lies an hour before the UTC
// one.
constexpr std::int64_t MARCH_1_BERLIN = MARCH_1_UTC - HOUR;

// Every test reads in Berlin's local time, and puts back the zone it found.
class IcsCalendar : public testing::Test {
protected:
    // A member of the fixture, so the zone is set before a test's body runs and put back even when
    // an assertion leaves it early.
    InTimeZone m_zone{"Europe/Berlin"};

    // Today and tomorrow, on the morning of 2030-03-01.
    static CalendarSpan span() { return pemi::core::today_and_tomorrow(MARCH_1_UTC + 9 * HOUR); }
};

// `head` lands before the events, at calendar level, where X-WR-TIMEZONE and VTIMEZONE belong.
// Both parts must end in a newline of their own, or the next line would be glued on.
std::string calendar(const std::string& body, const std::string& head = "") {
    return "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//test//EN\n" + head + body + "END:VCALENDAR\n";
}

std::string event(const std::string& lines) { return "BEGIN:VEVENT\n" + lines + "END:VEVENT\n"; }

std::string crlf(const std::string& text) {
    std::string out;
    for (const char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// The part of an event the tests compare. The defaulted comparison lets whole vectors be checked
// at once.
struct Seen {
    std::string title;
    std::int64_t start;
    bool all_day;
    std::string date;
    bool operator==(const Seen&) const = default;
};

// Keeps the reading's order, so the comparisons test the sorting as well as the contents.
std::vector<Seen> seen(const CalendarReading& reading) {
    std::vector<Seen> out;
    for (const auto& e : reading.events) out.push_back({e.title, e.start, e.all_day, e.date});
    return out;
}

TEST_F(IcsCalendar, TheSpanIsTodayAndTomorrowInLocalTime) {
    const auto s = span();
    EXPECT_EQ(s.from, MARCH_1_BERLIN);
    // Two days are exactly 48 hours here because Berlin's clocks do not change until the end of
    // March.
    EXPECT_EQ(s.to, MARCH_1_BERLIN + 48 * HOUR);
}

TEST_F(IcsCalendar, StartsAreReadInTheirZones) {
    // New York is five hours behind UTC on this date, so 08:00 there is 13:00 UTC, while 09:00 in
    // Berlin is 08:00 UTC. The two events outside mark the span's edges: 22:59:59Z on 28 February
    // is one second before Berlin's midnight, and 23:00:00Z on 2 March is the end itself, which no
    // longer belongs. In the folded title the newline and one space vanish, and the second space
    // stays between the words.
    const struct {
        const char* name;
        std::string text;
        std::vector<Seen> expected;
    } cases[] = {
        {"UTC",
         calendar(event("UID:1\nSUMMARY:Stand-up\nDTSTART:20300301T090000Z\n")),
         {{"Stand-up", MARCH_1_UTC + 9 * HOUR, false, ""}}},
        {"an IANA zone without its VTIMEZONE",
         calendar(event("UID:1\nSUMMARY:NY\nDTSTART;TZID=America/New_York:20300301T080000\n")),
         {{"NY", MARCH_1_UTC + 13 * HOUR, false, ""}}},
        {"a Windows zone id",
         calendar(
             event("UID:1\nSUMMARY:Win\nDTSTART;TZID=W. Europe Standard Time:20300301T090000\n")),
         {{"Win", MARCH_1_UTC + 8 * HOUR, false, ""}}},
        {"a floating time in X-WR-TIMEZONE",
         calendar(event("UID:1\nSUMMARY:G\nDTSTART:20300301T080000\n"),
                  "X-WR-TIMEZONE:America/New_York\n"),
         {{"G", MARCH_1_UTC + 13 * HOUR, false, ""}}},
        {"a floating time without one is local",
         calendar(event("UID:1\nSUMMARY:L\nDTSTART:20300301T080000\n")),
         {{"L", MARCH_1_UTC + 7 * HOUR, false, ""}}},
        {"a date alone is all-day on that local date",
         calendar(event("UID:1\nSUMMARY:Holiday\nDTSTART;VALUE=DATE:20300302\n")),
         {{"Holiday", MARCH_1_BERLIN + 24 * HOUR, true, "2030-03-02"}}},
        {"outside the span",
         calendar(event("UID:1\nSUMMARY:Before\nDTSTART:20300228T225959Z\n") +
                  event("UID:2\nSUMMARY:After\nDTSTART:20300302T230000Z\n")),
         {}},
        {"a folded title, escapes read",
         calendar(event("UID:1\nSUMMARY:Team\n  sync\\, room 4\nDTSTART:20300301T090000Z\n")),
         {{"Team sync, room 4", MARCH_1_UTC + 9 * HOUR, false, ""}}},
        {"a cancelled event",
         calendar(event("UID:1\nSUMMARY:Off\nSTATUS:CANCELLED\nDTSTART:20300301T090000Z\n")),
         {}},
    };
    for (const auto& c : cases) {
        // The builders write bare newlines, so each text is read a second time with CRLF, and both
        // must give the same result.
        for (const auto& text : {c.text, crlf(c.text)}) {
            const auto reading = read_ics(text, span());
            EXPECT_EQ(seen(reading), c.expected) << c.name;
            EXPECT_TRUE(reading.skipped.empty()) << c.name;
        }
    }
}

// The daily rule would give 09:30 on both days. The instance of 1 March is replaced through its
// RECURRENCE-ID by one at 11:00 Berlin time, 10:00 UTC, and the EXDATE removes that of 2 March.
// The weekly day falls on 1 March because that is 56 days, eight weeks, after 4 January. It comes
// first since an all-day event starts at midnight.
TEST_F(IcsCalendar, ARepeatingEventIsExpandedOverTheSpanWithItsExceptionsAndMovedInstances) {
    const auto text = calendar(
        event("UID:daily\nSUMMARY:Stand-up\nDTSTART;TZID=Europe/Berlin:20200106T093000\n"
              "RRULE:FREQ=DAILY\nEXDATE;TZID=Europe/Berlin:20300302T093000\n") +
        event(
            "UID:daily\nSUMMARY:Stand-up, moved\nRECURRENCE-ID;TZID=Europe/Berlin:20300301T093000\n"
            "DTSTART;TZID=Europe/Berlin:20300301T110000\n") +
        event("UID:weekly-day\nSUMMARY:Gym day\nDTSTART;VALUE=DATE:20300104\nRRULE:FREQ=WEEKLY\n") +
        event("UID:ended\nSUMMARY:Old\nDTSTART:20200101T090000Z\nRRULE:FREQ=DAILY;UNTIL="
              "20210101T000000Z\n"));
    const auto reading = read_ics(text, span());
    EXPECT_EQ(seen(reading), (std::vector<Seen>{
                                 {"Gym day", MARCH_1_BERLIN, true, "2030-03-01"},
                                 {"Stand-up, moved", MARCH_1_UTC + 10 * HOUR, false, ""},
                             }));
    EXPECT_TRUE(reading.skipped.empty());
}

TEST_F(IcsCalendar, BadOrUnboundedInputIsSkippedWithAReason) {
    std::string deep;
    // Twenty components opened and not closed. There is no calendar among them either, yet the
    // depth is the reason expected.
    for (int i = 0; i < 20; ++i) deep += "BEGIN:X\n";
    std::string many;
    // One more than the 1000 events a reading keeps, so exactly one is over.
    for (int i = 0; i < 1001; ++i)
        many += event("UID:" + std::to_string(i) + "\nSUMMARY:e\nDTSTART:20300301T120000Z\n");
    // The rule from 1900 would need some four billion steps to reach 2030, so it can only fill its
    // 1000 events if the reader starts at the span. The counted rule lies about 11,000 daily steps
    // back and is cut before it gets there, hence no events. A title that is not UTF-8 costs only
    // the title: its event still counts.
    const struct {
        const char* name;
        std::string text;
        std::size_t events;
        std::vector<std::string_view> skipped;
    } cases[] = {
        {"not a calendar", "hello\n", 0, {"a file without a calendar was skipped"}},
        {"empty", "", 0, {"a file without a calendar was skipped"}},
        {"too large",
         std::string(pemi::core::MAX_ICS_BYTES + 1, 'x'),
         0,
         {"a calendar file larger than 1 MiB was skipped"}},
        {"nested too deeply", deep, 0, {"a calendar file nested too deeply was skipped"}},
        {"no start",
         calendar(event("UID:1\nSUMMARY:x\n") + event("UID:2\nDTSTART:20300301T120000Z\n")),
         1,
         {"an event without a readable start was skipped"}},
        {"a rule without end, every second, is stepped over the span alone",
         calendar(event("UID:1\nDTSTART:19000101T000000Z\nRRULE:FREQ=SECONDLY\n")),
         1000,
         {"events beyond the first 1000 were skipped"}},
        {"nested too deeply in lower case",
         std::string("begin:vcalendar\n") + deep,
         0,
         {"a calendar file nested too deeply was skipped"}},
        {"a counted rule from long ago",
         calendar(event("UID:1\nDTSTART:20000101T000000Z\nRRULE:FREQ=DAILY;COUNT=1000000\n")),
         0,
         {"a repeating event's rule ran too long and was cut"}},
        {"too many events", calendar(many), 1000, {"events beyond the first 1000 were skipped"}},
        {"a title that is not UTF-8",
         calendar(event("UID:1\nSUMMARY:\xff\xfe\nDTSTART:20300301T120000Z\n")),
         1,
         {"a title that is not UTF-8 was left out"}},
    };
    for (const auto& c : cases) {
        const auto reading = read_ics(c.text, span());
        EXPECT_EQ(reading.events.size(), c.events) << c.name;
        // The whole list is compared, so an extra or repeated reason fails as well as a missing
        // one.
        EXPECT_EQ(reading.skipped, c.skipped) << c.name;
    }
}

// Rules whose stepping in libical could hold the reader for minutes are
// refused, or stepped by the reader itself over the span alone.
TEST_F(IcsCalendar, RulesThatCouldRunForeverAreRefusedOrSteppedOverTheSpan) {
    const std::string never = "a repeating event whose rule can never occur was skipped";
    const std::string bad_zone =
        "a time zone whose rules repeat more often than yearly, or never, was skipped";
    const std::string fine =
        "a rule repeating more often than daily in a form not read here was skipped";
    const std::string budget =
        "the calendar's repeating events took too many steps, and the rest were skipped";
    // Both offsets are +01:00, the same as Berlin's in March. The event therefore lands at 12:00
    // local time whether the zone's offset or the local zone is used once the rule has been
    // refused.
    const auto zone = [](const std::string& rule) {
        return "BEGIN:VTIMEZONE\nTZID:Odd\nBEGIN:STANDARD\nDTSTART:19700101T000000\n"
               "TZOFFSETFROM:+0100\nTZOFFSETTO:+0100\nRRULE:" +
               rule + "\nEND:STANDARD\nEND:VTIMEZONE\n";
    };
    const std::string in_odd_zone = event("UID:z\nSUMMARY:z\nDTSTART;TZID=Odd:20300301T120000\n");
    std::string megabyte_of_seconds;
    while (megabyte_of_seconds.size() < pemi::core::MAX_ICS_BYTES - 200)
        megabyte_of_seconds += event("UID:" + std::to_string(megabyte_of_seconds.size()) +
                                     "\nDTSTART:19000101T000000Z\nRRULE:FREQ=SECONDLY\n");
    std::string long_ago;
    // One such rule is cut on its own, as the test above shows. Thirty together also use up the
    // steps shared by the whole calendar, so a second reason follows the first.
    for (int i = 0; i < 30; ++i)
        long_ago += event("UID:" + std::to_string(i) +
                          "\nDTSTART:20000101T000000Z\nRRULE:FREQ=DAILY;COUNT=1000000\n");
    // February has no 30th, and April's 30 days leave nothing at the 31st from the end, so those
    // rules can never match. For the hourly reminder, 33 and 34 are 9 and 10 on the second day.
    // The half-hour rule gives 00:00, 00:30, 01:00 and 01:30; the excluded 01:00 still uses up one
    // of the four, which leaves three.
    const struct {
        const char* name;
        std::string text;
        std::vector<Seen> events;  // the first few, in order
        std::size_t count;
        std::vector<std::string> skipped;
    } cases[] = {
        {"every second on the 30th of February",
         calendar(event("UID:1\nDTSTART:20300301T000000Z\nRRULE:FREQ=SECONDLY;BYMONTH=2;"
                        "BYMONTHDAY=30\n")),
         {},
         0,
         {never}},
        {"every minute on the 31st of April",
         calendar(event(
             "UID:1\nDTSTART:20300301T000000Z\nRRULE:FREQ=MINUTELY;BYMONTH=4;BYMONTHDAY=-31\n")),
         {},
         0,
         {never}},
        {"yearly on the 30th of February",
         calendar(
             event("UID:1\nDTSTART:20300301T000000Z\nRRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30\n")),
         {},
         0,
         {never}},
        {"a zone that changes every second",
         calendar(in_odd_zone, zone("FREQ=SECONDLY")),
         {{"z", MARCH_1_BERLIN + 12 * HOUR, false, ""}},
         1,
         {bad_zone}},
        {"a zone that changes yearly on a day that never comes",
         calendar(in_odd_zone, zone("FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30")),
         {{"z", MARCH_1_BERLIN + 12 * HOUR, false, ""}},
         1,
         {bad_zone}},
        {"every second, in a form only libical would step",
         calendar(event("UID:1\nDTSTART:20300301T000000Z\nRRULE:FREQ=SECONDLY;BYSETPOS=1\n")),
         {},
         0,
         {fine}},
        {"a megabyte of rules every second",
         calendar(megabyte_of_seconds),
         {{"", MARCH_1_BERLIN, false, ""}, {"", MARCH_1_BERLIN + 1, false, ""}},
         1000,
         {"events beyond the first 1000 were skipped"}},
        {"many counted rules from long ago",
         calendar(long_ago),
         {},
         0,
         {"a repeating event's rule ran too long and was cut", budget}},
        {"an ordinary reminder, hourly at 9 and 10",
         calendar(
             event("UID:1\nSUMMARY:h\nDTSTART:20300201T090000\nRRULE:FREQ=HOURLY;BYHOUR=9,10\n")),
         {{"h", MARCH_1_BERLIN + 9 * HOUR, false, ""},
          {"h", MARCH_1_BERLIN + 10 * HOUR, false, ""},
          {"h", MARCH_1_BERLIN + 33 * HOUR, false, ""},
          {"h", MARCH_1_BERLIN + 34 * HOUR, false, ""}},
         4,
         {}},
        {"every half hour, three times, one left out",
         calendar(event("UID:1\nSUMMARY:m\nDTSTART:20300301T000000Z\nRRULE:FREQ=MINUTELY;"
                        "INTERVAL=30;COUNT=4\nEXDATE:20300301T010000Z\n")),
         {{"m", MARCH_1_UTC, false, ""},
          {"m", MARCH_1_UTC + HOUR / 2, false, ""},
          {"m", MARCH_1_UTC + 3 * HOUR / 2, false, ""}},
         3,
         {}},
    };
    for (const auto& c : cases) {
        const auto reading = read_ics(c.text, span());
        auto first = seen(reading);
        // The full count is checked before the list is shortened, since a row with 1000 events
        // names only its first two.
        EXPECT_EQ(first.size(), c.count) << c.name;
        // The smaller size is taken so that a reading with too few events is not padded with empty
        // ones.
        first.resize(std::min(first.size(), c.events.size()));
        EXPECT_EQ(first, c.events) << c.name;
        // The reasons arrive as string views, while the rows hold strings because some are built
        // above, so they are copied to compare.
        const std::vector<std::string> skipped(reading.skipped.begin(), reading.skipped.end());
        EXPECT_EQ(skipped, c.skipped) << c.name;
    }
}

// The title is 401 bytes: one for "x" and two for each of the 200 letters. The "x" shifts the
// letters so that a cut at 256 bytes would split one in half. The expected title keeps 127 whole
// letters, 255 bytes in all.
TEST_F(IcsCalendar, ALongTitleIsCutOnACharactersBoundary) {
    std::string title;
    for (int i = 0; i < 200; ++i) title += "é";  // two bytes each
    const auto reading = read_ics(
        calendar(event("UID:1\nSUMMARY:x" + title + "\nDTSTART:20300301T120000Z\n")), span());
    ASSERT_EQ(reading.events.size(), 1u);
    EXPECT_EQ(reading.events[0].title, "x" + title.substr(0, 254));
}

// The page gets a timed start in milliseconds, a thousand times the stored seconds. An all-day
// event is given by its date text instead of an instant, so its day does not shift with the
// reader's zone.
TEST_F(IcsCalendar, RecordsAreThePagesCalendarEvents) {
    const std::vector<CalendarEvent> events = {
        {.title = "Stand-up", .start = MARCH_1_UTC, .all_day = false, .date = ""},
        {.title = "Holiday", .start = MARCH_1_BERLIN, .all_day = true, .date = "2030-03-01"},
    };
    EXPECT_EQ(pemi::core::calendar_records(events), nlohmann::json::parse(R"([
        {"title": "Stand-up", "start": 1898553600000, "allDay": false},
        {"title": "Holiday", "start": "2030-03-01", "allDay": true}
    ])"));
}

}  // namespace
