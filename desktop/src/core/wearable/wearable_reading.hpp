#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/result.hpp"

namespace pemi::core {

// Whether a service has a recovery score for the day yet.
enum class ScoreState {
    scored,      // `recovery` holds it
    pending,     // not computed yet (WHOOP PENDING_SCORE or calibrating, Oura score null)
    unscorable,  // the service will not compute one for this day
    none,        // the source has no recovery score at all (Gadgetbridge)
};

// What one connector read for one day. `metrics` hold only the fed record's
// metric names (sleep, hrv, strain, steps, rhr, readiness), in that order.
struct WearableReading {
    std::string day;  // YYYY-MM-DD, the day the reading belongs to
    ScoreState score = ScoreState::none;
    std::optional<int> recovery;  // 0–100, only when scored
    std::vector<std::pair<std::string, double>> metrics;
    bool operator==(const WearableReading&) const = default;
};

// Answers are refused past this many bytes, before they are parsed.
inline constexpr std::size_t MAX_WEARABLE_ANSWER_BYTES = 256 * 1024;

// Oura's daily_readiness answer: the latest day's record (nothing when `data`
// is empty). `score` becomes recovery and readiness; null is pending.
Result<std::optional<WearableReading>> read_oura_readiness(std::string_view body);

// WHOOP's cycle list: the id of the latest cycle (nothing when there is none).
Result<std::optional<std::int64_t>> read_whoop_latest_cycle(std::string_view body);

// WHOOP's recovery of a cycle for `day`: recovery_score, resting_heart_rate
// (rhr) and hrv_rmssd_milli (hrv) when SCORED and not calibrating; pending for
// PENDING_SCORE or user_calibrating; unscorable for UNSCORABLE.
Result<WearableReading> read_whoop_recovery(std::string_view body, std::string day);

// The record a reading feeds through `Pemi.feed`: recovery only when scored,
// the metrics, and `source` (the service's shown name).
nlohmann::ordered_json feed_record(const WearableReading& reading, std::string_view source);

}  // namespace pemi::core
