#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "core/wearable/wearable_services.hpp"

namespace pemi::core {

// One connection the user made: a service, and for Gadgetbridge the exported
// database's absolute path. Never a secret.
struct WearableConnection {
    Wearable wearable;
    std::string path;
    bool operator==(const WearableConnection&) const = default;
};

// The most the remembered connections' file may hold: a handful of
// connections, each a name and at most a path.
inline constexpr std::size_t MAX_CONNECTIONS_BYTES = 64 * 1024;

// The remembered connections' file text, and back. A text that does not read
// gives none; unknown services are left out.
std::string connections_text(const std::vector<WearableConnection>& connections);
std::vector<WearableConnection> connections_from(std::string_view text);

// `connections` with `connection` in place of any earlier one for its service, or without
// `wearable`.
std::vector<WearableConnection> with_connection(std::vector<WearableConnection> connections,
                                                WearableConnection connection);
std::vector<WearableConnection> without(std::vector<WearableConnection> connections,
                                        Wearable wearable);

// What becomes of the connectors when the remembered connections are read again.
struct ConnectionsReread {
    // For each connection now, the place in those before of the one whose
    // connector goes on, with its last report and its count of polls; nothing:
    // a connector starts afresh. A connector before that no place names stops.
    std::vector<std::optional<std::size_t>> going_on;
    // The last successes (by service name) of the connections still made:
    // what came from a connection that is gone is not told again.
    nlohmann::json last_success = nlohmann::json::object();
    // No connection is left: the page's last record is forgotten too.
    bool forgets_fed = false;
};

// A connection goes on when it is as it was, unless it was made again just
// now (`made_again`): its sign-in may be new.
ConnectionsReread reread_connections(const std::vector<WearableConnection>& before,
                                     const std::vector<WearableConnection>& now,
                                     std::optional<Wearable> made_again,
                                     const nlohmann::json& last_success);

}  // namespace pemi::core
