/*
 * Follows the enabled calendars of the desktop's calendar service while its name is on the session
 * bus. The bus watch makes a Registry when the name appears and drops it, reporting an empty list,
 * when it vanishes. The Registry opens one calendar per enabled source and keeps that set in step
 * with the registry's signals. Changes from the calendars only start a short timer; when it fires,
 * all open calendars are read, merged and reported together. Two C functions at the end hand out
 * the build id and a new reader.
 */
#include <libedataserver/libedataserver.h>

#include <iostream>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "core/calendar/followed_calendars.hpp"
#include "gtk/calendar/eds/eds_calendar.hpp"
#include "gtk/calendar/eds/eds_plugin.hpp"
#include "gtk/support/gobject_ptr.hpp"
#include "pemi_build_id.hpp"

namespace pemi::gtk {
namespace {

constexpr const char* REGISTRY_NAME = "org.gnome.evolution.dataserver.Sources5";
// A burst of changes (a view filling up, a calendar synchronising) becomes
// one report.
constexpr guint SETTLE_MS = 150;

constexpr std::string_view NO_REGISTRY = "the desktop's calendar sources could not be read";

struct Registry;
using WeakRegistry = std::weak_ptr<Registry>;

// Everything read while the registry runs on the bus; made when its name
// gains an owner, dropped when the name loses it.
struct Registry : std::enable_shared_from_this<Registry> {
    core::CalendarSpan span;
    EventsReport report;
    GObjectPtr<GCancellable> cancellable{g_cancellable_new()};
    GObjectPtr<ESourceRegistry> registry;
    std::map<std::string, std::shared_ptr<EdsCalendar>> calendars;
    // Holds views, not copies, so a reason must outlive this object, as constant texts do. It
    // starts empty with each Registry, so a reason may be printed again after the service returns.
    std::set<std::string_view> told;
    guint settle = 0;

    Registry(core::CalendarSpan span, EventsReport report)
        : span(span), report(std::move(report)) {}

    // The timer and the signal handlers carry a plain pointer to this object, so both are removed
    // here; a pending e_source_registry_new holds a weak one.
    ~Registry() {
        g_cancellable_cancel(cancellable.get());
        if (settle != 0) g_source_remove(settle);
        if (registry) g_signal_handlers_disconnect_by_data(registry.get(), this);
    }

    void start() {
        e_source_registry_new(cancellable.get(), on_registry, new WeakRegistry(weak_from_this()));
    }

    // Each reason once in the life of the reader: a calendar that keeps
    // failing does not fill the terminal.
    void skipped(std::string_view reason) {
        if (told.insert(reason).second) std::cerr << "pemi-pet: " << reason << '\n';
    }

    static void on_registry(GObject*, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<WeakRegistry> weak(static_cast<WeakRegistry*>(data));
        GError* error = nullptr;
        GObjectPtr<ESourceRegistry> made(e_source_registry_new_finish(result, &error));
        const auto self = weak->lock();
        if (!made) {
            if (self && !g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
                self->skipped(NO_REGISTRY);
            g_clear_error(&error);
            return;
        }
        if (!self) return;
        self->registry = std::move(made);
        for (const char* signal : {"source-added", "source-removed", "source-changed",
                                   "source-enabled", "source-disabled"})
            g_signal_connect_swapped(self->registry.get(), signal, G_CALLBACK(on_sources),
                                     self.get());
        // Each calendar reports once its view is filled; before then there
        // is no news (an empty list is what the reader had).
        self->follow_sources();
    }

    static void on_sources(gpointer data) { static_cast<Registry*>(data)->follow_sources(); }

    // Opens each enabled calendar not open yet and closes those no longer
    // enabled or gone.
    void follow_sources() {
        // Works from the full list each time, so one function serves all five signals and running
        // it twice changes nothing more. A calendar already open is left as it is; a new one
        // brings no report until it has something to tell.
        std::set<std::string> wanted;
        GList* enabled =
            e_source_registry_list_enabled(registry.get(), E_SOURCE_EXTENSION_CALENDAR);
        for (GList* s = enabled; s != nullptr; s = s->next) {
            auto* source = E_SOURCE(s->data);
            const char* uid = e_source_get_uid(source);
            if (uid == nullptr) continue;
            wanted.insert(uid);
            if (calendars.contains(uid)) continue;
            calendars.emplace(uid, open_eds_calendar(
                                       source, span, [this] { changed(); },
                                       [this](std::string_view reason) { skipped(reason); }));
        }
        g_list_free_full(enabled, g_object_unref);
        bool closed = false;
        for (auto it = calendars.begin(); it != calendars.end();) {
            if (wanted.contains(it->first)) {
                ++it;
            } else {
                it = calendars.erase(it);
                closed = true;
            }
        }
        if (closed) changed();
    }

    void read_span(core::CalendarSpan next) {
        span = next;
        for (auto& [uid, calendar] : calendars) calendar->read_span(span);
        // Arms a report of the events already held, read for the new span, without waiting for the
        // new views to fill.
        changed();
    }

    void changed() {
        // The first change starts the 150 ms and later ones join it without extending it: changes
        // at 0, 40 and 120 ms give one report at about 150 ms. Reading is left to the timer, so no
        // calendar is read inside its own callback.
        if (settle == 0) settle = g_timeout_add(SETTLE_MS, on_settled, this);
    }

    static gboolean on_settled(gpointer data) {
        auto* self = static_cast<Registry*>(data);
        self->settle = 0;
        std::vector<std::vector<core::CalendarEvent>> all;
        for (auto& [uid, calendar] : self->calendars) {
            auto reading = calendar->events();
            for (const auto reason : reading.skipped) self->skipped(reason);
            all.push_back(std::move(reading.events));
        }
        self->report(core::merged_events(all));
        return G_SOURCE_REMOVE;
    }
};

class EdsReader final : public CalendarReader {
public:
    EdsReader(core::CalendarSpan span, EventsReport report)
        : m_span(span), m_report(std::move(report)) {
        // Only watched, never started: the service is bus-activated.
        m_watch = g_bus_watch_name(G_BUS_TYPE_SESSION, REGISTRY_NAME, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                   on_appeared, on_vanished, this, nullptr);
    }

    ~EdsReader() override { g_bus_unwatch_name(m_watch); }

    void read_span(core::CalendarSpan span) override {
        m_span = span;
        if (m_registry) m_registry->read_span(span);
    }

    // The Registry exists as soon as the name appears, but its registry pointer is set only after
    // the connection succeeds; until then the answer is false.
    bool active() const override { return m_registry && m_registry->registry; }

private:
    static void on_appeared(GDBusConnection*, const gchar*, const gchar*, gpointer data) {
        auto* self = static_cast<EdsReader*>(data);
        if (self->m_registry) return;
        self->m_registry = std::make_shared<Registry>(self->m_span, self->m_report);
        self->m_registry->start();
    }

    static void on_vanished(GDBusConnection*, const gchar*, gpointer data) {
        auto* self = static_cast<EdsReader*>(data);
        // A name with no owner at the start is told here too; without a Registry no events were
        // given, so nothing is reported.
        if (!self->m_registry) return;
        self->m_registry.reset();
        self->m_report({});
    }

    core::CalendarSpan m_span;
    EventsReport m_report;
    std::shared_ptr<Registry> m_registry;
    guint m_watch = 0;
};

}  // namespace

}  // namespace pemi::gtk

extern "C" const char* pemi_eds_build_id() { return PEMI_BUILD_ID; }

// The span, the callback and the unique_ptr cross this call as C++ objects, so caller and callee
// must be built with matching definitions of them. The new reader replaces whatever made held
// before.
extern "C" void pemi_make_eds_reader(pemi::core::CalendarSpan span, pemi::gtk::EventsReport report,
                                     std::unique_ptr<pemi::gtk::CalendarReader>& made) {
    made = std::make_unique<pemi::gtk::EdsReader>(span, std::move(report));
}
