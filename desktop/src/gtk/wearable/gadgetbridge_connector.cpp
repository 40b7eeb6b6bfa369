/*
 * Reads Gadgetbridge's database and reports its newest reading, on the main loop throughout. Three
 * sources lead to read(): an idle call asked for by poll_now(), a settle timer restarted by
 * changes in the file's folder, and a timer for the next local midnight. Each read sets the
 * midnight timer anew and ends by reporting to the owner. The sources hold a raw pointer to the
 * connector, so the destructor removes those still pending.
 */
#include "gtk/wearable/gadgetbridge_connector.hpp"

#include <gio/gio.h>

#include <iostream>
#include <utility>

#include "core/support/local_time.hpp"
#include "core/wearable/gadgetbridge_database.hpp"
#include "gtk/support/gobject_ptr.hpp"

namespace pemi::gtk {
namespace {

// Changes settle for this long before the file is read again: a sync writes
// a temporary file, then renames it over the old one.
constexpr guint SETTLE_MS = 1000;

// The local calendar day in the same text form as a reading's day, so the two can be compared as
// strings.
std::string local_today(std::int64_t now) {
    GDateTime* at = g_date_time_new_from_unix_local(now);
    gchar* day = g_date_time_format(at, "%Y-%m-%d");
    std::string today(day);
    g_free(day);
    g_date_time_unref(at);
    return today;
}

std::int64_t seconds_now() { return g_get_real_time() / G_USEC_PER_SEC; }

// The whole read is a few indexed queries and one night of stage samples, so
// it runs on the main loop.
class GadgetbridgeConnector final : public WearableConnector {
public:
    GadgetbridgeConnector(std::string path, ConnectorReported reported)
        : m_path(std::move(path)), m_reported(std::move(reported)) {
        GObjectPtr<GFile> file(g_file_new_for_path(m_path.c_str()));
        gchar* name = g_file_get_basename(file.get());
        m_name = name ? name : "";
        g_free(name);
        // The folder, not the file: a file monitor loses a file renamed over.
        GObjectPtr<GFile> folder(g_file_get_parent(file.get()));
        // A path with no parent, such as the root, gets no monitor; polls and midnight still read
        // it.
        if (folder)
            m_monitor.reset(g_file_monitor_directory(folder.get(), G_FILE_MONITOR_WATCH_MOVES,
                                                     nullptr, nullptr));
        if (m_monitor) g_signal_connect(m_monitor.get(), "changed", G_CALLBACK(on_changed), this);
        // This only queues the first read, so the owner has its pointer to the connector before
        // the first report comes.
        poll_now();
    }

    ~GadgetbridgeConnector() override {
        // An id of 0 means that source is not pending.
        for (const guint source : {m_settle, m_soon, m_midnight})
            if (source) g_source_remove(source);
        if (m_monitor) {
            g_signal_handlers_disconnect_by_data(m_monitor.get(), this);
            g_file_monitor_cancel(m_monitor.get());
        }
    }

    // Read on the next turn of the main loop, so that no report reaches the
    // owner from inside its own call.
    void poll_now() override {
        // Requests made before the idle call runs share one read.
        if (!m_soon) m_soon = g_idle_add(on_soon, this);
    }

private:
    // Comparing base names is enough, because the monitor watches a single folder. Events about
    // one file pass null as the other.
    bool names_the_file(GFile* file) const {
        if (!file) return false;
        gchar* name = g_file_get_basename(file);
        const bool same = name && m_name == name;
        g_free(name);
        return same;
    }

    static void on_changed(GFileMonitor*, GFile* file, GFile* other, GFileMonitorEvent,
                           gpointer data) {
        auto& connector = *static_cast<GadgetbridgeConnector*>(data);
        // In a rename the new name comes as the second file, so both are compared.
        if (!connector.names_the_file(file) && !connector.names_the_file(other)) return;
        // Each change starts the wait again: with changes at 0 s and 0.6 s, the read comes at
        // about 1.6 s.
        if (connector.m_settle) g_source_remove(connector.m_settle);
        connector.m_settle = g_timeout_add(SETTLE_MS, on_settled, &connector);
    }

    static gboolean on_settled(gpointer data) {
        auto& connector = *static_cast<GadgetbridgeConnector*>(data);
        // Forgotten before read(), whose report may destroy the connector; the destructor must not
        // remove a source that is already ending. Nothing may touch the connector after read()
        // returns.
        connector.m_settle = 0;
        connector.read();
        return G_SOURCE_REMOVE;
    }

    static gboolean on_soon(gpointer data) {
        auto& connector = *static_cast<GadgetbridgeConnector*>(data);
        connector.m_soon = 0;
        connector.read();
        return G_SOURCE_REMOVE;
    }

    static gboolean on_midnight(gpointer data) {
        auto& connector = *static_cast<GadgetbridgeConnector*>(data);
        connector.m_midnight = 0;
        connector.read();
        return G_SOURCE_REMOVE;
    }

    // A failed read changes only the state, so m_report still carries the last reading and
    // success. A read that works but finds no reading clears the old one and counts as waiting.
    void read() {
        const std::int64_t now = seconds_now();
        auto result = core::read_gadgetbridge(m_path, now);
        if (result) {
            m_report.last_success = now;
            m_report.reading = std::move(*result);
            const bool today = m_report.reading && m_report.reading->day == local_today(now);
            m_report.state =
                today ? core::ConnectionState::connected : core::ConnectionState::waiting;
        } else {
            std::cerr << "pemi-pet: gadgetbridge: " << result.error().message << '\n';
            m_report.state = core::ConnectionState::offline;
        }
        // Done before the report, since the members may be gone after it. A failed read sets the
        // timer too.
        arm_midnight(now);
        // The owner may destroy this connector from within its report.
        const ConnectorReported reported = m_reported;
        const ConnectorReport report = m_report;
        reported(report);
    }

    void arm_midnight(std::int64_t now) {
        if (m_midnight) g_source_remove(m_midnight);
        // The extra second puts the read just past midnight: 30 seconds before it, the wait is 31.
        const std::int64_t wait = core::next_local_midnight(now) - now + 1;
        m_midnight = g_timeout_add_seconds(static_cast<guint>(wait), on_midnight, this);
    }

    std::string m_path;
    std::string m_name;
    ConnectorReported m_reported;
    ConnectorReport m_report;
    GObjectPtr<GFileMonitor> m_monitor;
    guint m_settle = 0;
    guint m_soon = 0;
    guint m_midnight = 0;
};

}  // namespace

std::unique_ptr<WearableConnector> make_gadgetbridge_connector(std::string path,
                                                               ConnectorReported reported) {
    return std::make_unique<GadgetbridgeConnector>(std::move(path), std::move(reported));
}

}  // namespace pemi::gtk
