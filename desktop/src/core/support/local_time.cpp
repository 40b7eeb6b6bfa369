/*
 * Writes local times as text and finds the next midnight, using the C library's time zone rules.
 */
#include "core/support/local_time.hpp"

#include <array>
#include <ctime>

namespace pemi::core {

std::string local_iso_time(std::chrono::system_clock::time_point at) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(at);
    std::tm local{};
    localtime_r(&seconds, &local);
    std::array<char, 32> clock{};
    std::strftime(clock.data(), clock.size(), "%Y-%m-%dT%H:%M:%S", &local);
    // Seconds east of UTC become whole minutes, and the sign is set apart so that both parts print
    // as positive numbers: -12600 gives -210, then "-03:30".
    const long offset = local.tm_gmtoff / 60;
    const long away = offset < 0 ? -offset : offset;
    std::string iso(clock.data());
    const auto two_digits = [&iso](long value) {
        iso.push_back(static_cast<char>('0' + value / 10 % 10));
        iso.push_back(static_cast<char>('0' + value % 10));
    };
    iso.push_back(offset < 0 ? '-' : '+');
    two_digits(away / 60);
    iso.push_back(':');
    two_digits(away % 60);
    return iso;
}

std::string local_minute_text(std::chrono::system_clock::time_point at) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(at);
    std::tm local{};
    localtime_r(&seconds, &local);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M", &local);
    return text.data();
}

std::int64_t next_local_midnight(std::int64_t now) {
    const std::time_t seconds = static_cast<std::time_t>(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // `mktime` carries a day past the month's end into the next month, so 32 January becomes 1
    // February.
    local.tm_mday += 1;
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    // Lets `mktime` work out whether summer time holds at that midnight; today's flag could put
    // the result an hour off when the clocks change.
    local.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&local));
}

}  // namespace pemi::core
