/*
 * Reads a Retry-After value, either a number of seconds or an HTTP date, into a wait between zero
 * and MAX_RETRY_AFTER. Text in neither form gives no value, which leaves the wait to the caller.
 */
#include "core/net/retry_after.hpp"

#include <algorithm>
#include <array>

namespace pemi::core {

namespace {

constexpr std::array<std::string_view, 7> WEEKDAYS = {"Mon", "Tue", "Wed", "Thu",
                                                      "Fri", "Sat", "Sun"};
constexpr std::array<std::string_view, 12> MONTHS = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The number written by exactly `digits` decimal digits at `at`.
std::optional<int> number(std::string_view text, std::size_t at, std::size_t digits) {
    // Checked before the loop, so no index passes the end of the text.
    if (at + digits > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + digits; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// "Sun, 06 Nov 1994 08:49:37 GMT", the one date form HTTP senders use.
std::optional<std::chrono::sys_seconds> http_date(std::string_view text) {
    // The length is tested first, which makes every fixed position read below lie inside the text.
    if (text.size() != 29 || text.substr(3, 2) != ", " || text[7] != ' ' || text[11] != ' ' ||
        text[16] != ' ' || text[19] != ':' || text[22] != ':' || text.substr(25) != " GMT")
        return std::nullopt;
    // The weekday must be a known name but is not compared with the date.
    if (std::ranges::find(WEEKDAYS, text.substr(0, 3)) == WEEKDAYS.end()) return std::nullopt;
    const auto month = std::ranges::find(MONTHS, text.substr(8, 3));
    const auto day = number(text, 5, 2);
    const auto year = number(text, 12, 4);
    const auto hour = number(text, 17, 2);
    const auto minute = number(text, 20, 2);
    const auto second = number(text, 23, 2);
    if (month == MONTHS.end() || !day || !year || !hour || !minute || !second) return std::nullopt;
    const std::chrono::year_month_day date{
        std::chrono::year(*year),
        std::chrono::month(static_cast<unsigned>(month - MONTHS.begin() + 1)),
        std::chrono::day(static_cast<unsigned>(*day))};
    // ok() rejects days the month lacks, such as 30 February. Second 60 is let through for a leap
    // second, and the sum below carries it into the next minute.
    if (!date.ok() || *hour > 23 || *minute > 59 || *second > 60) return std::nullopt;
    return std::chrono::sys_days(date) + std::chrono::hours(*hour) + std::chrono::minutes(*minute) +
           std::chrono::seconds(*second);
}

}  // namespace

std::optional<std::chrono::seconds> retry_after(std::string_view value,
                                                std::chrono::system_clock::time_point now) {
    // Blanks around the value would fail both the digit test and the date's exact length.
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    if (value.empty()) return std::nullopt;
    if (std::ranges::all_of(value, [](char c) { return c >= '0' && c <= '9'; })) {
        // More digits than the bound has are past it, however many there are.
        if (value.size() > 9) return MAX_RETRY_AFTER;
        // Nine digits reach at most 999999999, which fits an int, and all of them were checked
        // above, so number() has a value here.
        return std::min(std::chrono::seconds(*number(value, 0, value.size())), MAX_RETRY_AFTER);
    }
    const auto date = http_date(value);
    if (!date) return std::nullopt;
    // Rounded up so the wait does not end before the date: from 08:49:30.5 to 08:49:37 is 6.5
    // seconds and gives 7.
    const auto wait = std::chrono::ceil<std::chrono::seconds>(*date - now);
    // A date already past gives a negative wait, which becomes 0.
    return std::clamp(wait, std::chrono::seconds(0), MAX_RETRY_AFTER);
}

}  // namespace pemi::core
