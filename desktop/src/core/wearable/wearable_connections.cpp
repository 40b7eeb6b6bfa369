/*
 * Saves the user's connections as JSON text, loads them again, and compares an old list with a new
 * one to tell which connectors may continue. Text passes through connections_from(), which checks
 * its size and shape, then through connection_from() for each entry, so what comes out has a known
 * service and, where one is needed, an absolute path. One connection per service is the rule, and
 * the positions returned by reread_connections() refer to the `before` list as passed in.
 */
#include "core/wearable/wearable_connections.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/support/shallow_json.hpp"

namespace pemi::core {
namespace {

bool has_service(const std::vector<WearableConnection>& connections, Wearable wearable) {
    return std::ranges::any_of(
        connections, [wearable](const WearableConnection& c) { return c.wearable == wearable; });
}

// A connection as the file holds it; nothing for an unknown service or a
// Gadgetbridge connection without an absolute path to read.
std::optional<WearableConnection> connection_from(const nlohmann::json& entry) {
    // Each failed check below drops just this entry; connections_from() goes on with the next.
    if (!entry.is_object()) return std::nullopt;
    const auto name = entry.find("wearable");
    if (name == entry.end() || !name->is_string()) return std::nullopt;
    const auto* service = find_wearable(name->get<std::string>());
    if (service == nullptr) return std::nullopt;
    if (service->redirect_kind != Redirect::none) return WearableConnection{service->wearable, {}};
    const auto path = entry.find("path");
    if (path == entry.end() || !path->is_string()) return std::nullopt;
    auto text = path->get<std::string>();
    // A relative path such as "export.db" would depend on the working directory, so it is refused.
    if (!text.starts_with('/')) return std::nullopt;
    return WearableConnection{service->wearable, std::move(text)};
}

}  // namespace

std::string connections_text(const std::vector<WearableConnection>& connections) {
    auto list = nlohmann::ordered_json::array();
    for (const auto& connection : connections) {
        nlohmann::ordered_json entry = {{"wearable", wearable_service(connection.wearable).name}};
        // The key is left out rather than written empty, so a service without a path is stored by
        // its name alone.
        if (!connection.path.empty()) entry["path"] = connection.path;
        list.push_back(std::move(entry));
    }
    // ordered_json writes keys as they were inserted: "wearable" before "path".
    return nlohmann::ordered_json{{"connections", std::move(list)}}.dump(2) + "\n";
}

std::vector<WearableConnection> connections_from(std::string_view text) {
    std::vector<WearableConnection> connections;
    if (text.size() > MAX_CONNECTIONS_BYTES) return connections;
    const auto document = parse_shallow(text);
    if (!document.is_object()) return connections;
    const auto list = document.find("connections");
    // A missing or mistyped list reads as no connections, the same result as an empty one.
    if (list == document.end() || !list->is_array()) return connections;
    for (const auto& entry : *list) {
        auto connection = connection_from(entry);
        // The first word on a service stands, as only one is ever written.
        if (connection && !has_service(connections, connection->wearable))
            connections.push_back(std::move(*connection));
    }
    return connections;
}

std::vector<WearableConnection> with_connection(std::vector<WearableConnection> connections,
                                                WearableConnection connection) {
    // At most one match can exist as long as the list came from these functions, so the first one
    // found is enough.
    auto same = std::ranges::find(connections, connection.wearable, &WearableConnection::wearable);
    if (same != connections.end())
        *same = std::move(connection);
    else
        connections.push_back(std::move(connection));
    return connections;
}

std::vector<WearableConnection> without(std::vector<WearableConnection> connections,
                                        Wearable wearable) {
    // Removing a service that is not in the list changes nothing.
    std::erase_if(connections,
                  [wearable](const WearableConnection& c) { return c.wearable == wearable; });
    return connections;
}

// going_on gets one entry per connection in `now`, in that order, so the two can be walked by the
// same index.
ConnectionsReread reread_connections(const std::vector<WearableConnection>& before,
                                     const std::vector<WearableConnection>& now,
                                     std::optional<Wearable> made_again,
                                     const nlohmann::json& last_success) {
    ConnectionsReread reread;
    reread.forgets_fed = now.empty();
    for (const auto& connection : now) {
        // If only the Gadgetbridge path changed, there is no match here and the connector starts
        // afresh, yet its last success is still carried over below, as that goes by service name.
        const auto same = std::ranges::find(before, connection);
        if (same != before.end() && connection.wearable != made_again)
            reread.going_on.emplace_back(static_cast<std::size_t>(same - before.begin()));
        else
            reread.going_on.emplace_back();
        const auto name = std::string(wearable_service(connection.wearable).name);
        // Anything but an object in last_success carries nothing over, and reread.last_success
        // stays an empty object.
        if (last_success.is_object() && last_success.contains(name))
            reread.last_success[name] = last_success[name];
    }
    return reread;
}

}  // namespace pemi::core
