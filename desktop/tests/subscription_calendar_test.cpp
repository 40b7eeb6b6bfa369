#include "core/calendar/subscription_calendar.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pemi::core {
namespace {

using namespace std::chrono_literals;
using Clock = SubscriptionCalendar::Clock;

const Clock::time_point T0 = Clock::time_point(1797577200s);
// Starts 7 hours before T0, at midnight UTC, and ends 41 hours after it, so it covers 48 hours.
// TOMORROW is the same length moved on by 86400 seconds, which makes the two overlap by a day.
const CalendarSpan TODAY{1797577200 - 7 * 3600, 1797577200 + 41 * 3600};
const CalendarSpan TOMORROW{TODAY.from + 86400, TODAY.to + 86400};
const Validators A{"\"a\"", "Thu, 17 Dec 2026 09:00:00 GMT"};

// A parser that counts its readings and reads a body as one event per line,
// each line its start; "refuse" reads as no calendar at all.
struct CountingParser {
    int readings = 0;
    std::vector<CalendarSpan> spans;
    std::vector<std::string> texts;

    IcsParser parser() {
        // The lambda holds a pointer to this object, so the CountingParser must stay in place and
        // outlive the calendar using it. The tests declare it first, so it is destroyed last.
        return [this](std::string_view text, CalendarSpan span) {
            // Counted and recorded before the refusal check, so refused bodies show up in the
            // lists as well.
            ++readings;
            spans.push_back(span);
            texts.emplace_back(text);
            CalendarReading reading;
            if (text == "refuse") {
                reading.refused = true;
                reading.skipped.push_back("no calendar");
                return reading;
            }
            std::size_t at = 0;
            while (at < text.size()) {
                // Without a further line break find gives npos, which min turns into the end of
                // the text; at then steps past the end and the loop stops. An empty body never
                // enters the loop and reads as a calendar without events, not as a refusal.
                const auto end = std::min(text.find('\n', at), text.size());
                reading.events.push_back(
                    {"Stand-up", std::stoll(std::string(text.substr(at, end - at))), false, ""});
                at = end + 1;
            }
            return reading;
        };
    }
};

SubscriptionAnswer ok(std::string body, Validators validators = A) {
    return {200, std::move(validators), "", std::move(body)};
}

std::vector<std::int64_t> starts(const std::vector<CalendarEvent>& events) {
    std::vector<std::int64_t> out;
    for (const auto& e : events) out.push_back(e.start);
    return out;
}

TEST(SubscriptionCalendar, AFirstBodyIsReportedEvenWithoutEvents) {
    CountingParser parse;
    SubscriptionCalendar calendar(T0, TODAY, 1min, parse.parser());
    const auto news = calendar.answered(T0, ok(""));
    // A present but empty list says that the calendar has no events, whereas an absent one says
    // that there is nothing new to report.
    ASSERT_TRUE(news.events.has_value());
    EXPECT_TRUE(news.events->empty());
    EXPECT_FALSE(news.failed);
}

TEST(SubscriptionCalendar, A304CostsNoReadingAndKeepsTheEvents) {
    CountingParser parse;
    SubscriptionCalendar calendar(T0, TODAY, 1min, parse.parser());
    ASSERT_TRUE(calendar.answered(T0, ok("1797580800")).events.has_value());
    ASSERT_EQ(parse.readings, 1);

    const auto news = calendar.answered(T0 + 15min, {304, {}, "", ""});
    EXPECT_EQ(parse.readings, 1) << "a 304 read the calendar again";
    EXPECT_FALSE(news.events.has_value());
    EXPECT_FALSE(news.failed);
    EXPECT_EQ(calendar.schedule().validators().etag, A.etag);
    // A 304 counts as a success, so the next fetch is 15 minutes after that answer: 15 + 15 = 30.
    EXPECT_EQ(calendar.schedule().next_fetch() - T0, 30min);

    // The kept body still serves the next day.
    calendar.new_span(T0 + 20min, TOMORROW);
    EXPECT_EQ(parse.readings, 2);
    EXPECT_EQ(parse.spans.back().from, TOMORROW.from);
    EXPECT_EQ(parse.texts.back(), "1797580800");
}

TEST(SubscriptionCalendar, AnUnchangedBodyIsNotReportedAgainAChangedOneIs) {
    CountingParser parse;
    SubscriptionCalendar calendar(T0, TODAY, 1min, parse.parser());
    calendar.answered(T0, ok("1797580800"));
    EXPECT_FALSE(calendar.answered(T0 + 15min, ok("1797580800")).events.has_value());
    const auto changed = calendar.answered(T0 + 30min, ok("1797580800\n1797584400"));
    ASSERT_TRUE(changed.events.has_value());
    EXPECT_EQ(starts(*changed.events), (std::vector<std::int64_t>{1797580800, 1797584400}));
}

TEST(SubscriptionCalendar, FailuresKeepTheLastEventsAndBackOff) {
    struct Row {
        std::string note;
        SubscriptionAnswer answer;
    };
    const std::vector<Row> rows = {
        {"no answer", {0, {}, "", ""}},
        {"a server error", {500, {}, "", ""}},
        {"not found", {404, {}, "", ""}},
        {"a 200 that is no calendar (a login page)", ok("refuse", {"\"login\"", ""})},
    };
    for (const auto& row : rows) {
        CountingParser parse;
        SubscriptionCalendar calendar(T0, TODAY, 1min, parse.parser());
        calendar.answered(T0, ok("1797580800"));
        const auto news = calendar.answered(T0 + 15min, row.answer);
        EXPECT_TRUE(news.failed) << row.note;
        EXPECT_FALSE(news.events.has_value()) << row.note;
        // The refused 200 came with an etag of its own. Were it taken over, a later 304 would
        // vouch for a page that was never kept, so the etag must stay the one belonging to the
        // kept body.
        EXPECT_EQ(calendar.schedule().validators().etag, A.etag) << row.note;
        // A first failure waits one minute from its own time: 15 + 1 = 16.
        EXPECT_EQ(calendar.schedule().next_fetch() - T0, 16min) << row.note;
        // What stays is the last good body: a new day reads it, not the failure's.
        const auto next_day = calendar.new_span(T0 + 15min + 30s, TOMORROW);
        EXPECT_FALSE(next_day.failed) << row.note;
        // In the refused row the reading before this one was "refuse", so finding the good body
        // last shows that new_span read the kept one.
        EXPECT_EQ(parse.texts.back(), "1797580800") << row.note;
    }
}

TEST(SubscriptionCalendar, A304WithoutABodyHeldIsAFailure) {
    CountingParser parse;
    SubscriptionCalendar calendar(T0, TODAY, 1min, parse.parser());
    const auto news = calendar.answered(T0, {304, A, "", ""});
    EXPECT_TRUE(news.failed);
    EXPECT_EQ(parse.readings, 0);
    // The answer carried validators, but without a body they must not be stored: sent along with
    // the next fetch, they could bring another 304 with still nothing to show.
    EXPECT_TRUE(calendar.schedule().validators().etag.empty());
}

TEST(SubscriptionCalendar, ARealLoginPageIsRefusedByTheRealReader) {
    // With no parser passed in, the calendar falls back on its own reader, which is the one under
    // test here.
    SubscriptionCalendar calendar(T0, TODAY);
    const auto news = calendar.answered(T0, ok("<html><body>Sign in</body></html>"));
    EXPECT_TRUE(news.failed);
    EXPECT_FALSE(news.events.has_value());
    EXPECT_FALSE(news.skipped.empty());
}

TEST(SubscriptionCalendar, ANewDayReadsTheKeptBodyForItsSpan) {
    CountingParser parse;
    SubscriptionCalendar calendar(T0, TODAY, 1min, parse.parser());
    EXPECT_FALSE(calendar.new_span(T0, TOMORROW).events.has_value()) << "nothing kept yet";
    EXPECT_EQ(parse.readings, 0);
    calendar.answered(T0, ok("1797580800"));
    // The span equals the one the calendar already has, and the kept body is still read again.
    calendar.new_span(T0 + 5min, TODAY);
    ASSERT_EQ(parse.spans.size(), 2u);
    EXPECT_EQ(parse.spans.back().from, TODAY.from);
    // The success at T0 had put the next fetch at 15 minutes; the new day brings it forward to its
    // own time.
    EXPECT_EQ(calendar.schedule().next_fetch() - T0, 5min) << "and fetches at once";
}

}  // namespace
}  // namespace pemi::core
