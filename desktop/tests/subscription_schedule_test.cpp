#include "core/calendar/subscription_schedule.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/net/retry_after.hpp"

namespace pemi::core {
namespace {

using namespace std::chrono_literals;
using Clock = SubscriptionSchedule::Clock;

// 2026-12-18 07:00:00 UTC, the injected clock's start.
const Clock::time_point T0 = Clock::time_point(1797577200s);

enum class Kind { Fresh, NotModified, Failed, DayRolled };

struct Event {
    // Events are replayed in the order listed, so a row has to give its times in rising order to
    // describe a real history.
    Clock::duration at;  // since T0
    Kind kind;
    int status;
    std::string retry_after;
    Validators validators;
};

Event fresh(Clock::duration at, Validators validators) {
    return {at, Kind::Fresh, 200, "", std::move(validators)};
}
// By default the 304 carries no validators, which must leave the held ones as they are; a carried
// etag replaces just the etag.
Event not_modified(Clock::duration at, Validators carried = {}) {
    return {at, Kind::NotModified, 304, "", std::move(carried)};
}
// Status 0 stands for a fetch that got no answer at all, as opposed to one that was answered with
// an error.
Event failed(Clock::duration at, int status = 0, std::string retry_after = "") {
    return {at, Kind::Failed, status, std::move(retry_after), {}};
}
Event day_rolled(Clock::duration at) { return {at, Kind::DayRolled, 0, "", {}}; }

struct Row {
    std::string note;
    std::vector<Event> events;
    // Counted from T0, not from the last event: a failure at 15min that waits one minute gives
    // 16min.
    Clock::duration next;  // the next fetch, since T0
    Validators validators;
    std::size_t failures;
};

const Validators A{"\"a\"", "Thu, 17 Dec 2026 09:00:00 GMT"};
const Validators B{"\"b\"", "Fri, 18 Dec 2026 06:00:00 GMT"};

// Built from A and B while the program starts, so those two must stay defined above it in this
// file. The sums in the rows write the time of the last event first and its wait second. The
// seventh failure falls at 63 minutes, where doubling would give 64 but the cap gives 60, hence
// 123. A Retry-After date is turned into a wait from the time of the answer: 07:20 seen at 07:05
// is 15 minutes, which again ends 20 minutes after T0.
const std::vector<Row> ROWS = {
    {"at start at once", {}, 0s, {}, 0},
    {"a success asks again after 15 minutes", {fresh(0s, A)}, 15min, A, 0},
    {"a 304 keeps the validators and asks again after 15 minutes",
     {fresh(0s, A), not_modified(15min)},
     30min,
     A,
     0},
    {"a 304 carrying a new etag replaces only the etag",
     {fresh(0s, A), not_modified(15min, {"\"b\"", ""})},
     30min,
     {"\"b\"", A.last_modified},
     0},
    {"a new body's validators replace the old ones, none when it has none",
     {fresh(0s, A), fresh(15min, {})},
     30min,
     {},
     0},
    {"a failure keeps the validators", {fresh(0s, A), failed(15min, 500)}, 16min, A, 1},
    // The backoff: 1, 2, 4, 8, 16, 32, then 60 minutes for good.
    {"a first failure waits a minute", {failed(0s)}, 1min, {}, 1},
    {"a second one two", {failed(0s), failed(1min)}, 1min + 2min, {}, 2},
    {"a third one four", {failed(0s), failed(1min), failed(3min)}, 3min + 4min, {}, 3},
    {"the seventh reaches the cap",
     {failed(0s), failed(1min), failed(3min), failed(7min), failed(15min), failed(31min),
      failed(63min)},
     63min + 60min,
     {},
     7},
    {"and the cap holds after it",
     {failed(0s), failed(1min), failed(3min), failed(7min), failed(15min), failed(31min),
      failed(63min), failed(123min), failed(183min)},
     183min + 60min,
     {},
     9},
    {"a success after failures resets the backoff",
     {failed(0s), failed(1min), failed(3min), fresh(7min, B), failed(22min)},
     23min,
     B,
     1},
    {"so does a 304",
     {fresh(0s, A), failed(15min), failed(16min), not_modified(18min), failed(33min)},
     34min,
     A,
     1},
    // Retry-After, on 429 and 503 only, when longer than the backoff.
    {"503 with Retry-After in seconds", {failed(0s, 503, "600")}, 10min, {}, 1},
    {"429 with Retry-After as an HTTP date",
     {failed(0s, 429, "Fri, 18 Dec 2026 07:20:00 GMT")},
     20min,
     {},
     1},
    {"an HTTP date is read against the time of the answer",
     {failed(5min, 429, "Fri, 18 Dec 2026 07:20:00 GMT")},
     20min,
     {},
     1},
    {"a Retry-After shorter than the backoff gives way to it", {failed(0s, 503, "5")}, 1min, {}, 1},
    {"a date already past gives way to the backoff",
     {failed(0s, 503, "Thu, 17 Dec 2026 07:00:00 GMT")},
     1min,
     {},
     1},
    {"a Retry-After past six hours is cut there", {failed(0s, 503, "86400")}, 6h, {}, 1},
    {"so is an endless one", {failed(0s, 429, "99999999999999999999")}, 6h, {}, 1},
    {"and a date years ahead", {failed(0s, 503, "Sat, 18 Dec 2100 07:00:00 GMT")}, 6h, {}, 1},
    {"an unreadable Retry-After is ignored",
     {failed(0s, 503, "soon"), failed(1min, 503, "-5")},
     1min + 2min,
     {},
     2},
    {"other statuses' Retry-After is ignored", {failed(0s, 500, "600")}, 1min, {}, 1},
    // The day rolling over.
    {"a new day fetches at once", {fresh(0s, A), day_rolled(5min)}, 5min, A, 0},
    {"but not while a failing server is left alone",
     {failed(0s, 503, "3600"), day_rolled(5min)},
     60min,
     {},
     1},
};

TEST(SubscriptionSchedule, NextFetchAndValidators) {
    for (const auto& row : ROWS) {
        // A new schedule for each row, so failures and validators can't leak from one history into
        // the next.
        SubscriptionSchedule schedule(T0);
        for (const auto& event : row.events) {
            const auto now = T0 + event.at;
            switch (event.kind) {
                case Kind::Fresh:
                    schedule.fresh(now, event.validators);
                    break;
                case Kind::NotModified:
                    schedule.not_modified(now, event.validators);
                    break;
                case Kind::Failed:
                    schedule.failed(now, event.status, event.retry_after);
                    break;
                case Kind::DayRolled:
                    schedule.day_rolled(now);
                    break;
            }
        }
        // The last event decides the time, except where a day rolls over during a failure's wait:
        // there the 60 minutes asked for at T0 stand, and the event at 5 minutes moves nothing.
        EXPECT_EQ(schedule.next_fetch() - T0, row.next) << row.note;
        EXPECT_EQ(schedule.validators().etag, row.validators.etag) << row.note;
        EXPECT_EQ(schedule.validators().last_modified, row.validators.last_modified) << row.note;
        EXPECT_EQ(schedule.failures_in_a_row(), row.failures) << row.note;
    }
}

TEST(SubscriptionSchedule, AShorterMinuteShortensEveryWait) {
    // The second argument is the length of a minute as the schedule counts it, so 15 minutes
    // become 15 seconds and the backoff steps shrink alike.
    SubscriptionSchedule schedule(T0, 1s);
    schedule.fresh(T0, A);
    EXPECT_EQ(schedule.next_fetch() - T0, 15s);
    schedule.failed(T0 + 15s);
    schedule.failed(T0 + 16s);
    // The second failure in a row waits two of the shortened minutes: 16 + 2 = 18.
    EXPECT_EQ(schedule.next_fetch() - T0, 18s);
    EXPECT_EQ(schedule.wait_from(T0 + 17s), 1s);
    EXPECT_EQ(schedule.wait_from(T0 + 20s), 0s) << "a wait already over is none, not negative";
}

TEST(SubscriptionSchedule, AnswersByStatus) {
    EXPECT_EQ(answer_for(200), Answer::Fresh);
    EXPECT_EQ(answer_for(304), Answer::NotModified);
    // Success is just 200 and 304. Other codes of the 2xx range fail too, such as 204, which has
    // no body, and 206, which has a part of one.
    for (const int status : {0, 203, 204, 206, 301, 404, 429, 500, 503})
        EXPECT_EQ(answer_for(status), Answer::Failed) << status;
}

TEST(SubscriptionSchedule, RetryAfterForms) {
    struct Case {
        std::string value;
        // No value means that the header can't be read, which differs from a readable wait of
        // zero.
        std::optional<std::chrono::seconds> wait;
    };
    // Dates are measured against T0, 07:00:00, so 07:00:30 gives 30 seconds, and 06:00:00, already
    // past, gives zero instead of a negative wait. Spaces around a number are accepted, but a sign
    // or a fraction is not. A date must have the one fixed form ending in GMT and must exist, so
    // 31 Feb and hour 25 are refused.
    const std::vector<Case> cases = {
        {"120", 120s},
        {" 120 ", 120s},
        {"0", 0s},
        {"Fri, 18 Dec 2026 07:00:30 GMT", 30s},
        {"Fri, 18 Dec 2026 06:00:00 GMT", 0s},
        {"Fri, 18 Dec 2026 07:00:00 UTC", std::nullopt},
        {"Friday, 18-Dec-26 07:00:30 GMT", std::nullopt},
        {"Fri, 31 Feb 2026 07:00:30 GMT", std::nullopt},
        {"Fri, 18 Dez 2026 07:00:30 GMT", std::nullopt},
        {"Fri, 18 Dec 2026 25:00:30 GMT", std::nullopt},
        {"1.5", std::nullopt},
        {"+10", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(retry_after(c.value, T0), c.wait) << '"' << c.value << '"';
}

}  // namespace
}  // namespace pemi::core
