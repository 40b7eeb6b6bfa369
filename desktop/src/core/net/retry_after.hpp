#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace pemi::core {

// A server's Retry-After is honoured up to this long; a longer one is cut.
inline constexpr std::chrono::seconds MAX_RETRY_AFTER{6 * 60 * 60};

// A Retry-After value, delay-seconds or an HTTP date (IMF-fixdate), as a wait
// from `now`: never negative, at most MAX_RETRY_AFTER; nothing when unreadable.
std::optional<std::chrono::seconds> retry_after(std::string_view value,
                                                std::chrono::system_clock::time_point now);

}  // namespace pemi::core
