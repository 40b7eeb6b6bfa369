/*
 * Reads calendar events from a path, and again once changes there have settled. The constructor, a
 * new span and the settle timer all end in read(), which hands the events to the report before it
 * returns. The file monitor itself reads nothing; it only restarts the timer.
 */
#include "gtk/calendar/ics_watch.hpp"

#include <gio/gio.h>

#include <iostream>

#include "core/calendar/ics_files.hpp"
#include "gtk/support/gobject_ptr.hpp"
#include "gtk/support/private_file.hpp"

namespace pemi::gtk {
namespace {

// Changes settle for this long before the files are read again.
constexpr guint SETTLE_MS = 300;

class IcsWatch final : public CalendarReader {
public:
    IcsWatch(std::string path, core::CalendarSpan span, EventsReport report)
        : m_path(std::move(path)), m_span(span), m_report(std::move(report)) {
        GObjectPtr<GFile> file(g_file_new_for_path(m_path.c_str()));
        m_monitor.reset(g_file_monitor(file.get(), G_FILE_MONITOR_WATCH_MOVES, nullptr, nullptr));
        // Without a monitor the path is still read now and at each new span; only changes on disk
        // go unnoticed.
        if (m_monitor) g_signal_connect(m_monitor.get(), "changed", G_CALLBACK(on_changed), this);
        read();
    }

    // The timer and the signal handler both hold a bare `this`, so both must be gone before the
    // members are.
    ~IcsWatch() override {
        if (m_settle) g_source_remove(m_settle);
        if (m_monitor) {
            g_signal_handlers_disconnect_by_data(m_monitor.get(), this);
            g_file_monitor_cancel(m_monitor.get());
        }
    }

    void read_span(core::CalendarSpan span) override {
        m_span = span;
        read();
    }

    bool active() const override { return true; }

private:
    static void on_changed(GFileMonitor*, GFile*, GFile*, GFileMonitorEvent, gpointer data) {
        auto& watch = *static_cast<IcsWatch*>(data);
        // Each change starts the wait anew: changes at 0, 200 and 400 ms lead to one read at about
        // 700 ms.
        if (watch.m_settle) g_source_remove(watch.m_settle);
        watch.m_settle = g_timeout_add(SETTLE_MS, on_settled, &watch);
    }

    static gboolean on_settled(gpointer data) {
        auto& watch = *static_cast<IcsWatch*>(data);
        // Returning G_SOURCE_REMOVE ends this source, so its id is cleared here; otherwise the
        // next change or the destructor would remove a source that no longer exists.
        watch.m_settle = 0;
        watch.read();
        return G_SOURCE_REMOVE;
    }

    void read() {
        auto events = core::read_ics_place(m_path, read_calendar_file, m_span, std::cerr, &m_kept);
        if (!events) {
            std::cerr << "pemi-pet: " << events.error().message << '\n';
            // An empty report takes the place of the events told before, so a place that cannot be
            // read does not leave old ones showing.
            m_report({});
            return;
        }
        m_report(std::move(*events));
    }

    std::string m_path;
    core::CalendarSpan m_span;
    EventsReport m_report;
    GObjectPtr<GFileMonitor> m_monitor;
    guint m_settle = 0;
    // A folder's change parses again only the files whose text changed.
    core::KeptReadings m_kept;
};

}  // namespace

std::unique_ptr<CalendarReader> make_ics_watch(std::string path, core::CalendarSpan span,
                                               EventsReport report) {
    return std::make_unique<IcsWatch>(std::move(path), span, std::move(report));
}

core::Result<std::string> read_calendar_file(std::string_view path) {
    return read_regular_file(std::string(path), core::MAX_ICS_BYTES, "1 MiB");
}

}  // namespace pemi::gtk
