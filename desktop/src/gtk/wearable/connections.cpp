/*
 * Keeps one connector per remembered connection and turns their reports into calls to the page. A
 * report lands in take(), which stores it in its entry; feed_changes() then merges the readings of
 * all entries, calls the page if the feed has something new, and saves the state. The saved state
 * is restored before the first connectors are made, so their reports are compared with what the
 * page last got. While follow_remembered() swaps the set of entries, reports are stored but not
 * fed.
 */
#include "gtk/wearable/connections.hpp"

#include <glib/gstdio.h>

#include <ctime>
#include <iostream>

#include "core/support/shallow_json.hpp"
#include "core/wearable/wearable_services.hpp"
#include "core/wearable/wearable_state.hpp"
#include "gtk/support/private_file.hpp"
#include "gtk/wearable/connections_file.hpp"
#include "gtk/wearable/gadgetbridge_connector.hpp"
#include "gtk/wearable/service_connector.hpp"

namespace pemi::gtk {
namespace {

// The state is a few lines of JSON; anything much larger is not it.
constexpr std::size_t MAX_STATE_BYTES = 64 * 1024;

// $XDG_STATE_HOME/pemi-pet/wearables.json.
std::string state_file() { return state_file_path("wearables.json"); }

// Only Gadgetbridge uses the connection's path; the other wearables are told apart by their
// service description.
std::unique_ptr<WearableConnector> connector_for(const core::WearableConnection& connection,
                                                 ConnectorReported reported) {
    if (connection.wearable == core::Wearable::gadgetbridge)
        return make_gadgetbridge_connector(connection.path, std::move(reported));
    return make_service_connector(core::wearable_service(connection.wearable), std::move(reported));
}

}  // namespace

// Held by pointer, since the connector's callback keeps the entry's address while the vector
// around it is rebuilt. The connector is the last member, so it is destroyed first, while the
// fields its reports write to still exist.
struct Connections::Entry {
    core::WearableConnection connection;
    ConnectorReport last;
    std::unique_ptr<WearableConnector> connector;
};

Connections::Connections(core::PageCaller call_page)
    : m_state_file(state_file()), m_call_page(std::move(call_page)) {
    if (const auto text = read_small_file(m_state_file, MAX_STATE_BYTES)) {
        const auto state = core::parse_shallow(*text);
        m_fed.restore(state);
        if (state.is_object() && state.contains("lastSuccess") && state["lastSuccess"].is_object())
            m_last_success = state["lastSuccess"];
    }
    m_network = g_network_monitor_get_default();
    // Read once now, so that the first signal can be told from a real change.
    m_network_up = g_network_monitor_get_network_available(m_network);
    m_network_changed = g_signal_connect_swapped(
        m_network, "network-changed", G_CALLBACK(+[](Connections* self, gboolean available) {
            // The signal can come again while the network stays up; only a step from down to up
            // makes the connectors poll.
            const bool came_back = available && !self->m_network_up;
            self->m_network_up = available;
            if (came_back) self->catch_up();
        }),
        this);
    follow_remembered(std::nullopt);
}

Connections::~Connections() {
    // The monitor is GLib's shared default and outlives this object, so the handler with its raw
    // pointer must go.
    if (m_network_changed) g_signal_handler_disconnect(m_network, m_network_changed);
}

// Compares the entries with the file as it is now. A place in going_on is an index into the old
// m_entries: with {1, none}, old entry 1 moves to the front with its connector still running, and
// a new entry is made for the second connection.
void Connections::follow_remembered(std::optional<core::Wearable> made_again) {
    const auto connections = remembered_connections();
    std::vector<core::WearableConnection> before;
    for (const auto& entry : m_entries) before.push_back(entry->connection);
    auto reread = core::reread_connections(before, connections, made_again, m_last_success);
    m_last_success = std::move(reread.last_success);
    if (reread.forgets_fed) m_fed = core::WearableFeed{};
    std::vector<std::unique_ptr<Entry>> entries;
    // Moved entries leave null pointers in m_entries, which feed_changes() would follow if a
    // connector reported while being made.
    m_rereading = true;
    for (std::size_t i = 0; i < connections.size(); ++i) {
        if (const auto place = reread.going_on[i]) {
            entries.push_back(std::move(m_entries[*place]));
            continue;
        }
        auto entry = std::make_unique<Entry>();
        entry->connection = connections[i];
        entry->connector = connector_for(
            entry->connection,
            [this, at = entry.get()](const ConnectorReport& report) { take(*at, report); });
        entries.push_back(std::move(entry));
    }
    m_rereading = false;
    // Entries that were not moved over are destroyed here, and their connectors with them.
    m_entries = std::move(entries);
    feed_changes();
}

void Connections::take(Entry& entry, const ConnectorReport& report) {
    entry.last = report;
    // A report without a success leaves the earlier time standing.
    if (report.last_success) {
        const auto name = std::string(core::wearable_service(entry.connection.wearable).name);
        m_last_success[name] = *report.last_success;
    }
    if (!m_rereading) feed_changes();
}

// Entries that have no reading yet are left out of the merge. The state is kept even when the page
// gets no call, because a last success may have moved on while the record stayed the same.
void Connections::feed_changes() {
    std::vector<std::pair<std::string_view, core::WearableReading>> readings;
    for (const auto& entry : m_entries) {
        if (!entry->last.reading) continue;
        const auto& service = core::wearable_service(entry->connection.wearable);
        readings.emplace_back(service.shown_name, *entry->last.reading);
    }
    if (auto call = m_fed.take(readings))
        m_call_page(core::wearable_call(std::move(call->record), call->speaks));
    keep_state();
}

void Connections::feed_new_page() {
    if (m_fed.fed()) m_call_page(core::wearable_call(*m_fed.fed(), false));
}

void Connections::catch_up() {
    for (auto& entry : m_entries)
        if (entry->connector) entry->connector->poll_now();
}

std::vector<core::ConnectionStatus> Connections::statuses() const {
    std::vector<core::ConnectionStatus> statuses;
    for (const auto& entry : m_entries) {
        const auto name = std::string(core::wearable_service(entry->connection.wearable).name);
        core::ConnectionStatus status{.name = name, .state = entry->last.state, .last_success = {}};
        // The values come from a file and are not checked when loaded, so one that is not an
        // integer counts as no success.
        if (m_last_success.contains(name) && m_last_success[name].is_number_integer())
            status.last_success = m_last_success[name].get<std::int64_t>();
        statuses.push_back(std::move(status));
    }
    return statuses;
}

std::string Connections::lines() const { return core::connection_lines(statuses()); }

nlohmann::ordered_json Connections::look_members() const {
    return core::connection_members(statuses());
}

void Connections::keep_state() {
    // Nothing to keep until something was read, nor once every connection is gone.
    if (!m_fed.fed() && m_last_success.empty()) {
        if (g_file_test(m_state_file.c_str(), G_FILE_TEST_EXISTS)) g_unlink(m_state_file.c_str());
        // Cleared with the file, so that the same text is written again if it comes back later.
        m_kept.clear();
        return;
    }
    auto state = m_fed.kept();
    state["lastSuccess"] = m_last_success;
    auto text = state.dump();
    // Polls often change nothing; comparing the text spares a write each time.
    if (text == m_kept) return;
    if (auto kept = write_private_file(m_state_file, text); !kept)
        std::cerr << "pemi-pet: " << kept.error().message << "\n";
    m_kept = std::move(text);
}

}  // namespace pemi::gtk
