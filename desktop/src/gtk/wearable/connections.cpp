#include "gtk/wearable/connections.hpp"

#include <glib/gstdio.h>

#include <ctime>
#include <iostream>

#include "core/support/shallow_json.hpp"
#include "core/wearable/wearable_services.hpp"
#include "core/wearable/wearable_state.hpp"
#include "gtk/support/private_file.hpp"
#include "gtk/wearable/gadgetbridge_connector.hpp"
#include "gtk/wearable/service_connector.hpp"

namespace pemi::gtk {
namespace {

// Both files are a few lines of JSON; anything much larger is not theirs.
constexpr std::size_t MAX_FILE_BYTES = 64 * 1024;

std::unique_ptr<WearableConnector> connector_for(const core::WearableChoice& choice,
                                                 ConnectorReported reported) {
    if (choice.wearable == core::Wearable::gadgetbridge)
        return make_gadgetbridge_connector(choice.path, std::move(reported));
    return make_service_connector(core::wearable_service(choice.wearable), std::move(reported));
}

}  // namespace

struct Connections::Entry {
    core::WearableChoice choice;
    ConnectorReport last;
    std::unique_ptr<WearableConnector> connector;
};

Connections::Connections(std::string choices_file, std::string state_file, Feed feed)
    : m_choices_file(std::move(choices_file)),
      m_state_file(std::move(state_file)),
      m_feed(std::move(feed)) {
    if (const auto text = read_small_file(m_state_file, MAX_FILE_BYTES)) {
        const auto state = core::parse_shallow(*text);
        m_fed.restore(state);
        if (state.is_object() && state.contains("lastSuccess") && state["lastSuccess"].is_object())
            m_last_success = state["lastSuccess"];
    }
    m_network = g_network_monitor_get_default();
    m_network_up = g_network_monitor_get_network_available(m_network);
    m_network_changed = g_signal_connect_swapped(
        m_network, "network-changed", G_CALLBACK(+[](Connections* self, gboolean available) {
            const bool came_back = available && !self->m_network_up;
            self->m_network_up = available;
            if (came_back) self->look_now();
        }),
        this);
    reload();
}

Connections::~Connections() {
    if (m_network_changed) g_signal_handler_disconnect(m_network, m_network_changed);
}

void Connections::reload() {
    const auto text = read_small_file(m_choices_file, MAX_FILE_BYTES);
    const auto choices = text ? core::choices_from(*text) : std::vector<core::WearableChoice>{};
    std::vector<std::unique_ptr<Entry>> kept;
    for (const auto& choice : choices) {
        // A connection made again starts afresh: its sign-in may be new.
        auto entry = std::make_unique<Entry>();
        entry->choice = choice;
        kept.push_back(std::move(entry));
    }
    m_entries = std::move(kept);
    // What came from a connection that is gone is not given to a page again.
    auto last_success = nlohmann::json::object();
    for (const auto& choice : choices) {
        const auto name = std::string(core::wearable_service(choice.wearable).name);
        if (m_last_success.contains(name)) last_success[name] = m_last_success[name];
    }
    m_last_success = std::move(last_success);
    if (choices.empty()) m_fed = core::WearableFeed{};
    for (auto& entry : m_entries) {
        const auto wearable = entry->choice.wearable;
        entry->connector = connector_for(
            entry->choice,
            [this, wearable](const ConnectorReport& report) { take(wearable, report); });
    }
    feed_changes();
}

void Connections::take(core::Wearable wearable, const ConnectorReport& report) {
    for (auto& entry : m_entries) {
        if (entry->choice.wearable != wearable) continue;
        entry->last = report;
        if (report.last_success) {
            const auto name = std::string(core::wearable_service(wearable).name);
            m_last_success[name] = *report.last_success;
        }
    }
    feed_changes();
}

void Connections::feed_changes() {
    std::vector<std::pair<std::string_view, core::WearableReading>> readings;
    for (const auto& entry : m_entries) {
        if (!entry->last.reading) continue;
        const auto& service = core::wearable_service(entry->choice.wearable);
        readings.emplace_back(service.shown_name, *entry->last.reading);
    }
    if (auto call = m_fed.take(readings)) m_feed(std::move(call->record), call->speaks);
    keep_state();
}

void Connections::restore_quietly() {
    if (m_fed.fed()) m_feed(*m_fed.fed(), false);
}

void Connections::look_now() {
    for (auto& entry : m_entries)
        if (entry->connector) entry->connector->look_now();
}

std::vector<core::ConnectionStatus> Connections::statuses() const {
    std::vector<core::ConnectionStatus> statuses;
    for (const auto& entry : m_entries) {
        const auto name = std::string(core::wearable_service(entry->choice.wearable).name);
        core::ConnectionStatus status{.name = name, .state = entry->last.state, .last_success = {}};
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
        m_kept.clear();
        return;
    }
    auto state = m_fed.kept();
    state["lastSuccess"] = m_last_success;
    auto text = state.dump();
    if (text == m_kept) return;
    if (auto kept = write_private_file(m_state_file, text); !kept)
        std::cerr << "pemi-pet: " << kept.error().message << "\n";
    m_kept = std::move(text);
}

}  // namespace pemi::gtk
