#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/wearable/wearable_reading.hpp"

namespace pemi::core {

// A record for the page, and whether it is fed so that it speaks.
struct WearableFeedCall {
    nlohmann::json record;
    bool speaks = false;
};

// What the page is fed from the connectors' readings: a record only when it
// differs from the one the page has, and spoken (the one-line read of a new
// score) only for a score whose day, source and value were not spoken
// before, so another connector's metrics, a restart or a page reload never
// repeat the line.
class WearableFeed {
public:
    // The connectors' latest readings, first the one whose score counts.
    std::optional<WearableFeedCall> take(
        const std::vector<std::pair<std::string_view, WearableReading>>& readings);

    // The record the page has, for a new page.
    const std::optional<nlohmann::json>& fed() const { return m_fed; }

    // What is kept across a restart, and back; a value that does not read
    // is nothing kept.
    nlohmann::json kept() const;
    void restore(const nlohmann::json& kept);

private:
    std::optional<nlohmann::json> m_fed;
    std::string m_spoken;
};

}  // namespace pemi::core
