/*
 * Turns connector states and readings into what is shown and fed: text lines, JSON members and one
 * merged record. Text and JSON both take their state words from state_text, so the two agree, and
 * both turn epoch seconds into local times through at_seconds. merged_feed works on readings alone
 * and leaves the record's form to feed_record.
 */
#include "core/wearable/wearable_state.hpp"

#include <algorithm>
#include <chrono>

#include "core/support/local_time.hpp"

namespace pemi::core {

namespace {

std::chrono::system_clock::time_point at_seconds(std::int64_t seconds) {
    return std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
}

std::string connection_line(const ConnectionStatus& status) {
    std::string line = status.name + ": " + std::string(state_text(status.state));
    switch (status.state) {
        case ConnectionState::connected:
            // A connector may be connected without a recorded success; the line then ends after
            // the state.
            if (status.last_success)
                line += " (last success at " + local_minute_text(at_seconds(*status.last_success)) +
                        ")";
            break;
        case ConnectionState::waiting:
            break;
        case ConnectionState::signed_out:
            line += " (run 'pemi-pet connect " + status.name + "' again)";
            break;
        case ConnectionState::offline:
            // Unlike connected, offline gets a suffix either way, so the user can tell a lost
            // connection from one that has not worked yet.
            line += status.last_success
                        ? " (last success at " +
                              local_minute_text(at_seconds(*status.last_success)) + ")"
                        : std::string(" (no success yet)");
            break;
    }
    return line;
}

}  // namespace

std::string_view state_text(ConnectionState state) {
    switch (state) {
        case ConnectionState::connected:
            return "connected";
        case ConnectionState::waiting:
            return "waiting for today's score";
        case ConnectionState::signed_out:
            return "signed out";
        case ConnectionState::offline:
            return "offline";
    }
    // Reached only by a value outside the enumerators, since every case above returns.
    return "offline";
}

std::string connection_lines(const std::vector<ConnectionStatus>& statuses) {
    if (statuses.empty()) return "No wearable is connected. Try 'pemi-pet connect oura'.";
    std::string lines;
    for (const auto& status : statuses) {
        // Goes before each line but the first, so no newline is added at the end.
        if (!lines.empty()) lines.push_back('\n');
        lines += connection_line(status);
    }
    return lines;
}

nlohmann::ordered_json connection_members(const std::vector<ConnectionStatus>& statuses) {
    auto connections = nlohmann::ordered_json::array();
    for (const auto& status : statuses) {
        nlohmann::ordered_json member;
        member["name"] = status.name;
        member["state"] = std::string(state_text(status.state));
        // The key is present even without a success, then as null.
        member["lastSuccess"] =
            status.last_success
                ? nlohmann::ordered_json(local_iso_time(at_seconds(*status.last_success)))
                : nlohmann::ordered_json(nullptr);
        connections.push_back(std::move(member));
    }
    nlohmann::ordered_json members;
    members["connections"] = std::move(connections);
    return members;
}

std::optional<nlohmann::ordered_json> merged_feed(
    const std::vector<std::pair<std::string_view, WearableReading>>& readings) {
    if (readings.empty()) return std::nullopt;
    // Both parts are asked for, so a reading marked scored but lacking a value is passed over for
    // a later one.
    const auto scored = std::ranges::find_if(readings, [](const auto& entry) {
        return entry.second.score == ScoreState::scored && entry.second.recovery.has_value();
    });
    // With a pending first reading (sleep 80) and a scored second one (recovery 60, sleep 70, hrv
    // 50), the result has recovery 60, sleep 80, hrv 50 and the second one's source.
    WearableReading merged;
    std::string_view source = readings.front().first;
    if (scored != readings.end()) {
        merged.score = ScoreState::scored;
        merged.recovery = scored->second.recovery;
        source = scored->first;
    }
    for (const auto& [name, reading] : readings)
        for (const auto& metric : reading.metrics)
            if (std::ranges::find(merged.metrics, metric.first,
                                  &std::pair<std::string, double>::first) == merged.metrics.end())
                merged.metrics.push_back(metric);
    return feed_record(merged, source);
}

}  // namespace pemi::core
