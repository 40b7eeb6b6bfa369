#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pemi::core {

// Minutes, as the schedule counts them; a test build may shorten its minute.
using Minutes = std::chrono::duration<double, std::ratio<60>>;

// A calendar that answered is asked again after this long.
inline constexpr Minutes SUBSCRIPTION_REFRESH{15};
// The waits after the first, second, ... failure in a row; the last one holds
// for every failure after it.
inline constexpr std::array<Minutes, 7> SUBSCRIPTION_BACKOFF{
    Minutes(1), Minutes(2), Minutes(4), Minutes(8), Minutes(16), Minutes(32), Minutes(60)};

// Validators of the last full answer, sent with the next request so that an
// unchanged calendar comes back as 304 Not Modified, without a body.
struct Validators {
    std::string etag;           // sent as If-None-Match
    std::string last_modified;  // sent as If-Modified-Since
};

// What one answer means for the events held.
enum class Answer {
    Fresh,        // 200: a new body to read
    NotModified,  // 304: the events held stay, nothing is read again
    Failed,       // anything else, or no answer at all (status 0)
};
Answer answer_for(int status);

// When a subscription is fetched next, and with which validators. Each event
// carries the time it happened at; the schedule keeps no clock of its own.
class SubscriptionSchedule {
public:
    using Clock = std::chrono::system_clock;

    // `minute` is the length of the schedule's minute (a real one in the pet).
    SubscriptionSchedule(Clock::time_point start, Clock::duration minute = std::chrono::minutes(1));

    Clock::time_point next_fetch() const { return m_next; }
    // The wait from `now` until the next fetch, never negative.
    Clock::duration wait_from(Clock::time_point now) const;
    const Validators& validators() const { return m_validators; }
    std::size_t failures_in_a_row() const { return m_failures; }

    // A 200 with a calendar in it: its validators replace the last ones.
    void fresh(Clock::time_point now, Validators validators);
    // A 304: the validators stay, but one the answer carries replaces its old one.
    void not_modified(Clock::time_point now, const Validators& carried);
    // No calendar came: no answer, an error status, a body too large or not a
    // calendar. `status` and `retry_after_header` are the answer's, if any:
    // on 429 and 503 the server's wait is honoured when it is longer than ours.
    void failed(Clock::time_point now, int status = 0, std::string_view retry_after_header = {});
    // The day rolled over: fetch at once, unless a failing server is being
    // left alone for a while.
    void day_rolled(Clock::time_point now);

private:
    Clock::duration minutes(Minutes count) const;

    Clock::duration m_minute;
    Clock::time_point m_next;
    Validators m_validators;
    std::size_t m_failures = 0;
};

}  // namespace pemi::core
