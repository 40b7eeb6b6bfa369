/*
 * Keeps the texts of one calendar's events up to date from a live view and turns them into a
 * reading on request. Connecting leads to asking for a view, whose signals fill and prune the map
 * of held events; a change drops the cached reading and calls the change callback, and the next
 * call of events parses again. Time zones the events name are fetched separately and join the
 * reading when they arrive. Answers to asynchronous calls carry a weak pointer, so one that comes
 * after destruction finds nobody. When the backend dies, everything held is dropped and the
 * connection is tried again later.
 */
#include "gtk/calendar/eds/eds_calendar.hpp"

#include <libecal/libecal.h>
#include <libical/ical.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/calendar/calendar_gathering.hpp"
#include "gtk/support/gobject_ptr.hpp"

namespace pemi::gtk {
namespace {

// A calendar service that sends more than this for two days is cut there;
// what is gathered is bounded again by read_ics.
constexpr std::size_t MAX_HELD_EVENTS = 2 * core::MAX_ICS_EVENTS;
// Distinct time zones one calendar may ask the service for.
constexpr std::size_t MAX_ZONES = 64;
// How long the client waits for a remote calendar to connect; its cached
// events are read either way.
constexpr guint32 CONNECT_WAIT_SECONDS = 5;
// After the service's backend for this calendar died, or it could not be
// opened: again after 5 s, then twice as long each time, up to 5 minutes.
constexpr guint REOPEN_FIRST_SECONDS = 5;
constexpr guint REOPEN_LAST_SECONDS = 300;

constexpr std::string_view NOT_OPENED = "a calendar of the desktop could not be opened";
constexpr std::string_view NO_VIEW = "a calendar of the desktop could not be read";
constexpr std::string_view TOO_MANY_HELD =
    "a calendar of the desktop sent more than 2000 events for two days; the rest were left out";
constexpr std::string_view NO_TEXT = "an event of the desktop's calendar without text was skipped";
constexpr std::string_view TOO_LARGE =
    "an event of the desktop's calendar was too large to read and was skipped";
constexpr std::string_view TOO_MANY_ZONES =
    "a calendar of the desktop names more than 64 time zones; the rest were read as local time";

// Text from libecal comes from GLib's allocator and text from libical's _r functions from malloc,
// so each kind has its own deleter and they must not be swapped.
struct GFreeText {
    void operator()(gchar* text) const { g_free(text); }
};
using Text = std::unique_ptr<gchar, GFreeText>;
struct FreeText {
    void operator()(char* text) const { std::free(text); }
};

// libical's own objects under libical-glib's wrappers, which the wrappers
// keep owning.
icalcomponent* native(ICalComponent* component) {
    return static_cast<icalcomponent*>(i_cal_object_get_native(I_CAL_OBJECT(component)));
}
icaltimezone* native(ICalTimezone* zone) {
    return static_cast<icaltimezone*>(i_cal_object_get_native(I_CAL_OBJECT(zone)));
}

std::unique_ptr<char, FreeText> text_of(icalcomponent* component) {
    return std::unique_ptr<char, FreeText>(
        component != nullptr ? icalcomponent_as_ical_string_r(component) : nullptr);
}

// The destructor cancels what is still running, so a cancelled call is an expected end and is not
// told to the user.
bool was_cancelled(const GError* error) {
    return error != nullptr && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
}

// An event's place in the view: its UID and, for a moved instance, its
// RECURRENCE-ID.
using Key = std::pair<std::string, std::string>;

// Must be owned by a shared_ptr before open is called, since the asynchronous calls take
// weak_from_this. Signal handlers and the reopen timer carry a plain pointer instead, so they have
// to be removed before the object goes.
class Calendar final : public EdsCalendar, public std::enable_shared_from_this<Calendar> {
public:
    Calendar(ESource* source, core::CalendarSpan span, std::function<void()> changed,
             SkipNotice skipped)
        : m_source(E_SOURCE(g_object_ref(source))),
          m_span(span),
          m_changed(std::move(changed)),
          m_skipped(std::move(skipped)) {}

    ~Calendar() override {
        g_cancellable_cancel(m_cancellable.get());
        if (m_reopen != 0) g_source_remove(m_reopen);
        drop_view();
        if (m_client) g_signal_handlers_disconnect_by_data(m_client.get(), this);
    }

    void open() {
        e_cal_client_connect(m_source.get(), E_CAL_CLIENT_SOURCE_TYPE_EVENTS, CONNECT_WAIT_SECONDS,
                             m_cancellable.get(), on_connected, later());
    }

    void read_span(core::CalendarSpan span) override {
        // The events held stay until the new view replaces them, read for
        // the new span meanwhile.
        m_span = span;
        m_reading.reset();
        drop_view();
        ask_for_view();
    }

    core::CalendarReading events() override {
        // Parsed at most once between changes. Zones still without text are left out of the
        // gathered calendar.
        if (!m_reading) {
            std::vector<std::string> zones;
            for (const auto& [tzid, text] : m_zones)
                if (!text.empty()) zones.push_back(text);
            std::vector<std::string> events;
            events.reserve(m_held.size());
            for (const auto& [key, text] : m_held) events.push_back(text);
            m_reading = core::read_ics(core::gathered_calendar(zones, events), m_span);
        }
        return *m_reading;
    }

private:
    using Weak = std::weak_ptr<Calendar>;

    // What an asynchronous call carries back: this calendar, if it still is.
    gpointer later() { return new Weak(weak_from_this()); }
    // Frees the holder made by later, so a callback must call it exactly once, also when the call
    // failed. The result is null once the calendar is gone, and otherwise keeps it alive while the
    // callback holds it.
    static std::shared_ptr<Calendar> take(gpointer data) {
        const std::unique_ptr<Weak> weak(static_cast<Weak*>(data));
        return weak->lock();
    }

    static void on_connected(GObject*, GAsyncResult* result, gpointer data) {
        GError* error = nullptr;
        GObjectPtr<EClient> client(e_cal_client_connect_finish(result, &error));
        const auto self = take(data);
        if (!client) {
            if (self && !was_cancelled(error)) {
                self->m_skipped(NOT_OPENED);
                self->reopen_later();
            }
            g_clear_error(&error);
            return;
        }
        if (!self) return;
        self->m_reopen_delay = REOPEN_FIRST_SECONDS;
        self->m_client.reset(E_CAL_CLIENT(client.release()));
        g_signal_connect(self->m_client.get(), "backend-died", G_CALLBACK(on_backend_died),
                         self.get());
        self->ask_for_view();
    }

    // Without a client nothing is asked and the span is merely kept: on_connected calls this again
    // and uses m_span as it is then.
    void ask_for_view() {
        if (!m_client) return;
        const auto query = core::occurring_within(m_span);
        // Numbers the requests so that only the latest answer counts. If a second span is asked
        // for while request 1 is open, m_views_asked becomes 2 and the answer to 1 is dropped in
        // on_view, whatever order they come in.
        const auto asked = ++m_views_asked;
        e_cal_client_get_view(m_client.get(), query.c_str(), m_cancellable.get(), on_view,
                              new std::pair<Weak, unsigned>(weak_from_this(), asked));
    }

    static void on_view(GObject* client, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<std::pair<Weak, unsigned>> asked(
            static_cast<std::pair<Weak, unsigned>*>(data));
        ECalClientView* made = nullptr;
        GError* error = nullptr;
        const bool ok = e_cal_client_get_view_finish(E_CAL_CLIENT(client), result, &made, &error);
        GObjectPtr<ECalClientView> view(made);
        const auto self = asked->first.lock();
        if (!ok || !view) {
            if (self && !was_cancelled(error)) self->m_skipped(NO_VIEW);
            g_clear_error(&error);
            return;
        }
        // A view for a span since replaced, or for a client since gone.
        if (!self || asked->second != self->m_views_asked ||
            self->m_client.get() != E_CAL_CLIENT(client))
            return;
        self->m_view = std::move(view);
        // The new view sends its events from the start, so the old view's are dropped here. The
        // handlers are connected before the view is started, or its first batch could be missed.
        self->m_held.clear();
        self->m_reading.reset();
        auto* v = self->m_view.get();
        g_signal_connect(v, "objects-added", G_CALLBACK(on_objects), self.get());
        g_signal_connect(v, "objects-modified", G_CALLBACK(on_objects), self.get());
        g_signal_connect(v, "objects-removed", G_CALLBACK(on_removed), self.get());
        g_signal_connect(v, "complete", G_CALLBACK(on_complete), self.get());
        e_cal_client_view_start(v, &error);
        if (error != nullptr) {
            self->m_skipped(NO_VIEW);
            g_clear_error(&error);
            self->drop_view();
        }
    }

    // Disconnects before stopping, so no signal of the old view reaches this calendar any more.
    // The held events stay, and calling it without a view does nothing.
    void drop_view() {
        if (m_view) {
            g_signal_handlers_disconnect_by_data(m_view.get(), this);
            e_cal_client_view_stop(m_view.get(), nullptr);
            m_view.reset();
        }
    }

    static void on_objects(ECalClientView*, const GSList* objects, gpointer data) {
        auto* self = static_cast<Calendar*>(data);
        for (const GSList* o = objects; o != nullptr; o = o->next)
            self->hold(I_CAL_COMPONENT(o->data));
        self->m_reading.reset();
        self->m_changed();
    }

    void hold(ICalComponent* component) {
        auto* event = native(component);
        if (event == nullptr) return m_skipped(NO_TEXT);
        const char* uid = icalcomponent_get_uid(event);
        const Text rid(e_cal_util_component_get_recurid_as_string(component));
        Key key{uid != nullptr ? uid : "", rid ? rid.get() : ""};
        const auto text = text_of(event);
        if (!text) return m_skipped(NO_TEXT);
        auto kept = core::event_for_reading(text.get());
        // When the new version is too large the earlier one is erased too, so that outdated text
        // is not shown in its place.
        if (!kept) {
            m_held.erase(key);
            return m_skipped(TOO_LARGE);
        }
        // The limit stops new keys only; an event already held can still be updated when the map
        // is full.
        if (!m_held.contains(key) && m_held.size() >= MAX_HELD_EVENTS)
            return m_skipped(TOO_MANY_HELD);
        m_held[std::move(key)] = std::move(*kept);
        icalcomponent_foreach_tzid(event, on_tzid, this);
    }

    static void on_tzid(icalparameter* parameter, void* data) {
        auto* self = static_cast<Calendar*>(data);
        const char* tzid = icalparameter_get_tzid(parameter);
        // The entry is made before the request, so ten events naming one zone cause one request,
        // and a zone the service did not have is not asked for again until the zones are cleared.
        if (tzid == nullptr || *tzid == '\0' || self->m_zones.contains(tzid)) return;
        if (self->m_zones.size() >= MAX_ZONES) return self->m_skipped(TOO_MANY_ZONES);
        // Empty until the service answers, and if it has no such zone.
        self->m_zones[tzid] = std::string();
        e_cal_client_get_timezone(self->m_client.get(), tzid, self->m_cancellable.get(), on_zone,
                                  new std::pair<Weak, std::string>(self->weak_from_this(), tzid));
    }

    static void on_zone(GObject* client, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<std::pair<Weak, std::string>> asked(
            static_cast<std::pair<Weak, std::string>*>(data));
        ICalTimezone* zone = nullptr;
        GError* error = nullptr;
        // The zone belongs to the client's cache, not to the caller.
        const bool ok =
            e_cal_client_get_timezone_finish(E_CAL_CLIENT(client), result, &zone, &error);
        g_clear_error(&error);
        const auto self = asked->first.lock();
        if (!self || !ok || zone == nullptr || native(zone) == nullptr) return;
        const auto text = text_of(icaltimezone_get_component(native(zone)));
        // The entry may be gone by now, as on_backend_died clears the zones while a request may be
        // open.
        auto held = self->m_zones.find(asked->second);
        if (!text || held == self->m_zones.end()) return;
        held->second = text.get();
        self->m_reading.reset();
        self->m_changed();
    }

    // An id with a recurrence id removes that one instance. An id without one removes every key of
    // its UID: for "a", the walk starts at ("a", "") and takes ("a", "r1") too, stopping at the
    // first key of another UID.
    static void on_removed(ECalClientView*, const GSList* ids, gpointer data) {
        auto* self = static_cast<Calendar*>(data);
        for (const GSList* i = ids; i != nullptr; i = i->next) {
            const auto* id = static_cast<const ECalComponentId*>(i->data);
            const char* uid = e_cal_component_id_get_uid(id);
            const char* rid = e_cal_component_id_get_rid(id);
            if (uid == nullptr) continue;
            if (rid != nullptr && *rid != '\0') {
                self->m_held.erase({uid, rid});
                continue;
            }
            // The whole event, its moved instances with it.
            for (auto it = self->m_held.lower_bound({uid, ""});
                 it != self->m_held.end() && it->first.first == uid;)
                it = self->m_held.erase(it);
        }
        self->m_reading.reset();
        self->m_changed();
    }

    // Calls even when no event came, so a calendar that is empty for the span is reported as well.
    static void on_complete(ECalClientView*, const GError*, gpointer data) {
        static_cast<Calendar*>(data)->m_changed();
    }

    // Everything that came from the dead client goes with it, the zones included, so the next
    // client is asked for them afresh. The change call lets the events disappear without waiting
    // for the reopening.
    static void on_backend_died(EClient*, gpointer data) {
        auto* self = static_cast<Calendar*>(data);
        self->drop_view();
        g_signal_handlers_disconnect_by_data(self->m_client.get(), self);
        self->m_client.reset();
        self->m_held.clear();
        self->m_zones.clear();
        self->m_reading.reset();
        self->m_changed();
        self->reopen_later();
    }

    // Holds one timer at a time. Failures in a row wait 5, 10, 20, 40, 80 and 160 s, then 300 s
    // each, as doubling 160 gives 320 and is capped.
    void reopen_later() {
        if (m_reopen != 0) return;
        m_reopen = g_timeout_add_seconds(m_reopen_delay, on_reopen, this);
        m_reopen_delay = std::min(m_reopen_delay * 2, REOPEN_LAST_SECONDS);
    }

    static gboolean on_reopen(gpointer data) {
        auto* self = static_cast<Calendar*>(data);
        // Cleared first because the source ends on return, and reopen_later does nothing while an
        // id is set.
        self->m_reopen = 0;
        self->open();
        return G_SOURCE_REMOVE;
    }

    GObjectPtr<ESource> m_source;
    // Shared by the asynchronous calls of this calendar and cancelled only in the destructor,
    // since a cancelled one would end each later call too.
    GObjectPtr<GCancellable> m_cancellable{g_cancellable_new()};
    GObjectPtr<ECalClient> m_client;
    GObjectPtr<ECalClientView> m_view;
    core::CalendarSpan m_span;
    std::function<void()> m_changed;
    SkipNotice m_skipped;
    // Ordered by UID first, which keeps an event next to its moved instances; on_removed relies on
    // it.
    std::map<Key, std::string> m_held;
    // Each TZID the events name, and its VTIMEZONE text once the service sent it.
    std::map<std::string, std::string> m_zones;
    // Empty means that the held texts, the zones or the span changed since the last parse. Code
    // that changes one of them must reset it.
    std::optional<core::CalendarReading> m_reading;
    unsigned m_views_asked = 0;
    guint m_reopen = 0;
    guint m_reopen_delay = REOPEN_FIRST_SECONDS;
};

}  // namespace

std::shared_ptr<EdsCalendar> open_eds_calendar(ESource* source, core::CalendarSpan span,
                                               std::function<void()> changed, SkipNotice skipped) {
    auto calendar =
        std::make_shared<Calendar>(source, span, std::move(changed), std::move(skipped));
    calendar->open();
    return calendar;
}

}  // namespace pemi::gtk
