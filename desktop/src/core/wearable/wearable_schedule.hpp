#pragma once

#include <chrono>
#include <deque>
#include <optional>

namespace pemi::core {

// Asked again this long after a poll, until today's score has arrived...
inline constexpr std::chrono::minutes POLL_WAITING{30};
// ...and this long once it has.
inline constexpr std::chrono::hours POLL_SCORED{3};
// The waits after the first, second, ... failure in a row (the last holds on).
inline constexpr std::chrono::minutes POLL_BACKOFF[] = {
    std::chrono::minutes(5), std::chrono::minutes(15), std::chrono::minutes(30),
    std::chrono::minutes(60), std::chrono::minutes(120)};
// A start, a wake-up or the network's return polls at once, but never more
// than this many polls fall within any hour.
inline constexpr int MAX_POLLS_PER_HOUR = 4;
// A Retry-After is honoured up to this long.
inline constexpr std::chrono::hours MAX_POLL_RETRY_AFTER{6};

// When a connector polls its service next. Each event carries the time it
// happened at; the schedule keeps no clock of its own. A signed-out connector
// never polls again until it is connected anew.
class PollSchedule {
public:
    using Clock = std::chrono::system_clock;

    explicit PollSchedule(Clock::time_point start);

    // Nothing when signed out.
    std::optional<Clock::time_point> next_poll() const;

    // A reason to ask now (start, resume, network back): as soon as the
    // hourly cap allows, unless a wait the service asked for is running.
    void poll_soon(Clock::time_point now);
    // A poll is under way (counted against the hourly cap).
    void polling(Clock::time_point now);
    // It answered: `todays_score` when the score for today has arrived.
    void answered(Clock::time_point now, bool todays_score);
    // It failed; `retry_after` from a 429 or 503, when longer than the backoff.
    void failed(Clock::time_point now, std::optional<std::chrono::seconds> retry_after);
    // The sign-in was refused after a refresh: no more polls.
    void signed_out();

private:
    Clock::time_point allowed_from(Clock::time_point wanted) const;

    std::optional<Clock::time_point> m_next;
    std::optional<Clock::time_point> m_not_before;  // a server's Retry-After
    std::deque<Clock::time_point> m_polls;          // within the last hour
    std::size_t m_failures = 0;
};

}  // namespace pemi::core
