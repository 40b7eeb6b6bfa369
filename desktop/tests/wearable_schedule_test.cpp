/*
 * Checks when a wearable service is polled next, as a table of events and the time expected after
 * them. Each row gets a fresh PollSchedule, replays its events with times counted from T0, and
 * asks next_poll once at the end. No real clock is read, so hours of backoff are checked at once.
 * The rules meet in one answer: the normal interval, the backoff, the service's own wait, wake-ups
 * and the hourly cap.
 */
#include "core/wearable/wearable_schedule.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/net/retry_after.hpp"

namespace pemi::core {
namespace {

using namespace std::chrono_literals;
using Clock = PollSchedule::Clock;

// 2026-12-18 07:00:00 UTC, the injected clock's start.
const Clock::time_point T0 = Clock::time_point(1797577200s);

// Soon is a wish to poll, while Answered and Failed stand for a poll that took place. SignedOut
// ends polling for good.
enum class Kind { Soon, Answered, Failed, SignedOut };

// todays_score matters only for Answered and retry_after only for Failed; the helpers below fill
// in the rest.
struct Event {
    Clock::duration at;  // since T0
    Kind kind;
    bool todays_score = false;
    std::optional<std::chrono::seconds> retry_after;
};

// A reason to poll now: a start, a wake-up, the network's return.
Event soon(Clock::duration at) { return {at, Kind::Soon, false, std::nullopt}; }
// A poll at `at` that the service answered.
Event answered(Clock::duration at, bool todays_score = false) {
    return {at, Kind::Answered, todays_score, std::nullopt};
}
// A poll at `at` that failed, with the Retry-After header's text, if any, read
// as the pollers read it.
Event failed(Clock::duration at, std::string_view retry_after_header = {}) {
    // The header is read against the time of the failure, because an HTTP date has to be turned
    // into a wait. At 07:30, a date of 09:00 gives 90 minutes, so the next poll is 2 hours after
    // T0.
    return {at, Kind::Failed, false, retry_after(retry_after_header, T0 + at)};
}
// This hands over the wait directly, without a header, so the six-hour limit is checked in the
// schedule itself.
Event failed_asking(Clock::duration at, std::chrono::seconds wait) {
    return {at, Kind::Failed, false, wait};
}
Event signed_out(Clock::duration at) { return {at, Kind::SignedOut, false, std::nullopt}; }

struct Row {
    std::string note;
    std::vector<Event> events;
    std::optional<Clock::duration> next;  // since T0; nothing: never again
};

// Backoff adds up from the latest failure: 5, 20, 50, 110, 230, then 350 minutes. A wake-up lifts
// the backoff but not the service's wait, so 240 seconds asked at 0 still hold at minute 2 and
// give minute 4. The cap allows four polls in an hour. After polls at 0, 10, 20 and 30 the next
// may come at 60; then 10 is the oldest that counts, which gives 70.
const std::vector<Row> ROWS = {
    {"at start at once", {}, 0s},
    {"every 30 minutes until today's score", {answered(0s), answered(30min)}, 60min},
    {"every 3 hours after it", {answered(0s), answered(30min, true)}, 30min + 3h},
    // Failures: 5, 15, 30, 60, then 120 minutes for good.
    {"a first failure waits 5 minutes", {failed(0s)}, 5min},
    {"a second one 15", {failed(0s), failed(5min)}, 20min},
    {"the fifth reaches the last step",
     {failed(0s), failed(5min), failed(20min), failed(50min), failed(110min)},
     230min},
    {"and it holds",
     {failed(0s), failed(5min), failed(20min), failed(50min), failed(110min), failed(230min)},
     350min},
    {"an answer ends the backoff",
     {failed(0s), failed(5min), answered(20min), failed(80min)},
     85min},
    // 429 and 503 with Retry-After.
    {"a 429's Retry-After in seconds, longer than the backoff", {failed(0s, "7200")}, 2h},
    {"as an HTTP date, read against the answer's time",
     {answered(0s), failed(30min, "Fri, 18 Dec 2026 09:00:00 GMT")},
     2h},
    {"a Retry-After shorter than the backoff gives way to it", {failed(0s, "60")}, 5min},
    {"an unreadable one is ignored", {failed(0s, "later")}, 5min},
    {"a wait past six hours is cut there", {failed_asking(0s, 24h)}, 6h},
    {"a wake-up does not cut the service's wait short", {failed(0s, "7200"), soon(10min)}, 2h},
    {"it waits out the service's wait, not the backoff", {failed(0s, "240"), soon(2min)}, 4min},
    {"a wake-up after a short Retry-After that has passed polls at once",
     {failed(0s, "60"), soon(2min)},
     2min},
    // Polling soon, within the hourly cap.
    {"a wake-up polls at once", {answered(0s), soon(10min)}, 10min},
    {"but never later than a poll already due", {failed(0s), soon(10min)}, 5min},
    {"the fifth poll within an hour waits for the first to be an hour old",
     {answered(0s), soon(1min), answered(1min), soon(2min), answered(2min), soon(3min),
      answered(3min), soon(4min)},
     60min},
    {"the cap slides with the polls",
     {answered(0s), answered(10min), answered(20min), answered(30min), soon(35min), answered(60min),
      soon(65min)},
     70min},
    {"a backoff falls within the cap too",
     {answered(0s), soon(1min), answered(1min), soon(2min), answered(2min), soon(3min),
      failed(3min)},
     60min},
    // Signed out.
    {"signed out, never again", {answered(0s), signed_out(1min)}, std::nullopt},
    {"not even on a wake-up", {signed_out(0s), soon(1min)}, std::nullopt},
    {"nor after a late answer", {signed_out(0s), failed(1min), answered(2min)}, std::nullopt},
};

TEST(PollSchedule, NextPoll) {
    for (const auto& row : ROWS) {
        PollSchedule schedule(T0);
        for (const auto& event : row.events) {
            const auto now = T0 + event.at;
            switch (event.kind) {
                case Kind::Soon:
                    // A wake-up makes no polling call, because no poll has happened yet. It can
                    // move the next time but does not use up one of the hour's four polls.
                    schedule.poll_soon(now);
                    break;
                case Kind::Answered:
                    // The poll is announced before its outcome is reported, in the same order for
                    // answers and failures. Both calls get the same now, so a poll takes no time
                    // here.
                    schedule.polling(now);
                    schedule.answered(now, event.todays_score);
                    break;
                case Kind::Failed:
                    schedule.polling(now);
                    schedule.failed(now, event.retry_after);
                    break;
                case Kind::SignedOut:
                    schedule.signed_out();
                    break;
            }
        }
        const auto next = schedule.next_poll();
        // An empty result means no further poll, so its presence is compared before the time.
        // ASSERT ends the whole test at the first row that disagrees.
        ASSERT_EQ(next.has_value(), row.next.has_value()) << row.note;
        if (next) {
            EXPECT_EQ(*next - T0, *row.next) << row.note;
        }
    }
}

}  // namespace
}  // namespace pemi::core
