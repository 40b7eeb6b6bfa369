#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/wearable/wearable_reading.hpp"

namespace pemi::core {

// What a connector can honestly say about itself.
enum class ConnectionState {
    connected,   // today's reading is in
    waiting,     // signed in, today's score not there yet
    signed_out,  // the service refused the sign-in; `pemi-pet connect` again
    offline,     // the last poll failed; last_success tells since when
};

struct ConnectionStatus {
    std::string name;  // "oura", "whoop", "gadgetbridge"
    ConnectionState state = ConnectionState::waiting;
    std::optional<std::int64_t> last_success;  // seconds since the epoch
};

// "connected", "waiting for today's score", "signed out", "offline".
std::string_view state_text(ConnectionState state);

// One line per connector for `pemi-pet connections`, such as
// "oura: offline (last success at 2026-12-18 07:10)"; local time. With none:
// "No wearable is connected. Try 'pemi-pet connect oura'."
std::string connection_lines(const std::vector<ConnectionStatus>& statuses);

// What `pemi-pet look` gains: "connections", a list of {"name", "state",
// "lastSuccess" (local ISO 8601 time or null)}.
nlohmann::ordered_json connection_members(const std::vector<ConnectionStatus>& statuses);

// Several connectors' latest readings as one: the recovery from the first
// one (in the order given) that has a score, the metrics of every one (the
// first one to name a metric wins), the source of the one with the score,
// else of the first. Nothing when there is no reading.
std::optional<nlohmann::ordered_json> merged_feed(
    const std::vector<std::pair<std::string_view, WearableReading>>& readings);

}  // namespace pemi::core
