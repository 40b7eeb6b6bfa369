#include "core/wearable/wearable_feed.hpp"

#include <algorithm>

#include "core/wearable/wearable_state.hpp"

namespace pemi::core {
namespace {

// A score as its day, source and value: what makes it one not spoken before.
std::string score_of(const WearableReading& reading, std::string_view source) {
    return reading.day + " " + std::string(source) + " " + std::to_string(*reading.recovery);
}

}  // namespace

std::optional<WearableFeedCall> WearableFeed::take(
    const std::vector<std::pair<std::string_view, WearableReading>>& readings) {
    const auto merged = merged_feed(readings);
    if (!merged) return std::nullopt;
    const nlohmann::json record = *merged;
    const auto scored = std::ranges::find_if(readings, [](const auto& entry) {
        return entry.second.score == ScoreState::scored && entry.second.recovery.has_value();
    });
    // A new day's score is new even when it and the metrics match yesterday's.
    const bool new_score =
        scored != readings.end() && score_of(scored->second, scored->first) != m_spoken;
    if (m_fed == record && !new_score) return std::nullopt;
    m_fed = record;
    if (new_score) m_spoken = score_of(scored->second, scored->first);
    return WearableFeedCall{record, new_score};
}

nlohmann::json WearableFeed::kept() const {
    return {{"fed", m_fed ? *m_fed : nlohmann::json()}, {"spokenScore", m_spoken}};
}

void WearableFeed::restore(const nlohmann::json& kept) {
    if (!kept.is_object()) return;
    if (const auto fed = kept.find("fed"); fed != kept.end() && fed->is_object()) m_fed = *fed;
    if (const auto spoken = kept.find("spokenScore"); spoken != kept.end() && spoken->is_string())
        m_spoken = spoken->get<std::string>();
}

}  // namespace pemi::core
