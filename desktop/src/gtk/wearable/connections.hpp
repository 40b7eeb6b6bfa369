#pragma once

#include <gio/gio.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/page/page_members.hpp"
#include "core/wearable/wearable_connections.hpp"
#include "core/wearable/wearable_feed.hpp"
#include "core/wearable/wearable_state.hpp"
#include "gtk/wearable/wearable_connector.hpp"

namespace pemi::gtk {

// The one owner of the wearables the pet reads: the connections the user
// made (remembered by `pemi-pet connect` in a file of the pet's configuration),
// a connector for each, and their readings merged into one record for the
// page. A new score speaks; anything else the page gets quietly, and a new
// page gets the last record quietly. The last record and each connection's
// last success are kept in a file of the pet's state, so a restart starts
// from them; secrets never are.
class Connections {
public:
    explicit Connections(core::PageCaller call_page);
    ~Connections();
    Connections(const Connections&) = delete;
    Connections& operator=(const Connections&) = delete;

    // The remembered connections changed (`made_again`, if any, was connected
    // again just now): follow them as they are now. A connection as it was
    // keeps its connector.
    void follow_remembered(std::optional<core::Wearable> made_again);
    // A new page: it gets the last record, without a word.
    void feed_new_page();
    // The machine woke or the network came back: every connector polls now.
    void catch_up();

    // For `pemi-pet connections`.
    std::string lines() const;
    // What `pemi-pet look` adds: "connections".
    nlohmann::ordered_json look_members() const;

private:
    struct Entry;

    void take(Entry& entry, const ConnectorReport& report);
    void feed_changes();
    void keep_state();
    std::vector<core::ConnectionStatus> statuses() const;

    std::string m_state_file;
    core::PageCaller m_call_page;
    std::vector<std::unique_ptr<Entry>> m_entries;
    // While connectors are made, what they report waits for the whole set.
    bool m_rereading = false;
    core::WearableFeed m_fed;
    nlohmann::json m_last_success = nlohmann::json::object();  // by service name
    std::string m_kept;  // the state file's text as last written
    GNetworkMonitor* m_network = nullptr;
    gulong m_network_changed = 0;
    bool m_network_up = true;
};

}  // namespace pemi::gtk
