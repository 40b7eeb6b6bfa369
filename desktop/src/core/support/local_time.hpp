#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace pemi::core {

// "2026-12-16T04:10:00+01:00": the local time, with its offset from UTC.
std::string local_iso_time(std::chrono::system_clock::time_point at);

// "2026-12-16 04:10": the local date and time to the minute, as a person reads it.
std::string local_minute_text(std::chrono::system_clock::time_point at);

// The first local midnight after `now` (seconds since the epoch), across a
// change to or from summer time.
std::int64_t next_local_midnight(std::int64_t now);

}  // namespace pemi::core
