#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "core/wearable/wearable_reading.hpp"

namespace pemi::core {

// The fixed texts of a Gadgetbridge file that gives nothing.
inline constexpr std::string_view GADGETBRIDGE_UNREADABLE = "the Gadgetbridge file cannot be read";
inline constexpr std::string_view GADGETBRIDGE_NOT_A_DATABASE =
    "the file is not a Gadgetbridge database";

// The latest night in Gadgetbridge's exported database at `path`, opened
// read-only: sleep (hours asleep), hrv (last night's average) and rhr (resting
// heart rate), each only when it is within a day and a half of the newest of
// them; `day` is the local date of that newest sample. Never a recovery
// (ScoreState::none). Samples dated more than a day after `now` (seconds
// since the epoch) are not believed. Nothing when the known tables hold no
// sample yet. The file is a stranger's: one that is no regular file, whose
// known tables compute a column, or whose reading asks for values or work
// beyond any export's is refused.
Result<std::optional<WearableReading>> read_gadgetbridge(const std::string& path, std::int64_t now);

}  // namespace pemi::core
