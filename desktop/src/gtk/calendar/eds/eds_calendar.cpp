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
constexpr std::string_view TOO_MANY_ZONES =
    "a calendar of the desktop names more than 64 time zones; the rest were read as local time";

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

bool was_cancelled(const GError* error) {
    return error != nullptr && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
}

// An event's place in the view: its UID and, for a moved instance, its
// RECURRENCE-ID.
using Key = std::pair<std::string, std::string>;

class Calendar final : public EdsCalendar, public std::enable_shared_from_this<Calendar> {
public:
    Calendar(ESource* source, core::CalendarSpan span, std::function<void()> changed,
             SkipNotice skipped)
        : source_(E_SOURCE(g_object_ref(source))),
          span_(span),
          changed_(std::move(changed)),
          skipped_(std::move(skipped)) {}

    ~Calendar() override {
        g_cancellable_cancel(cancellable_.get());
        if (reopen_ != 0) g_source_remove(reopen_);
        drop_view();
        if (client_) g_signal_handlers_disconnect_by_data(client_.get(), this);
    }

    void open() {
        e_cal_client_connect(source_.get(), E_CAL_CLIENT_SOURCE_TYPE_EVENTS, CONNECT_WAIT_SECONDS,
                             cancellable_.get(), on_connected, later());
    }

    void read_span(core::CalendarSpan span) override {
        // The events held stay until the new view replaces them, read for
        // the new span meanwhile.
        span_ = span;
        reading_.reset();
        drop_view();
        ask_for_view();
    }

    core::CalendarReading events() override {
        if (!reading_) {
            std::vector<std::string> zones;
            for (const auto& [tzid, text] : zones_)
                if (!text.empty()) zones.push_back(text);
            std::vector<std::string> events;
            events.reserve(held_.size());
            for (const auto& [key, text] : held_) events.push_back(text);
            reading_ = core::read_ics(core::gathered_calendar(zones, events), span_);
        }
        return *reading_;
    }

private:
    using Weak = std::weak_ptr<Calendar>;

    // What an asynchronous call carries back: this calendar, if it still is.
    gpointer later() { return new Weak(weak_from_this()); }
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
                self->skipped_(NOT_OPENED);
                self->reopen_later();
            }
            g_clear_error(&error);
            return;
        }
        if (!self) return;
        self->reopen_delay_ = REOPEN_FIRST_SECONDS;
        self->client_.reset(E_CAL_CLIENT(client.release()));
        g_signal_connect(self->client_.get(), "backend-died", G_CALLBACK(on_backend_died),
                         self.get());
        self->ask_for_view();
    }

    void ask_for_view() {
        if (!client_) return;
        const auto query = core::occurring_within(span_);
        const auto asked = ++views_asked_;
        e_cal_client_get_view(client_.get(), query.c_str(), cancellable_.get(), on_view,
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
            if (self && !was_cancelled(error)) self->skipped_(NO_VIEW);
            g_clear_error(&error);
            return;
        }
        // A view for a span since replaced, or for a client since gone.
        if (!self || asked->second != self->views_asked_ ||
            self->client_.get() != E_CAL_CLIENT(client))
            return;
        self->view_ = std::move(view);
        self->held_.clear();
        self->reading_.reset();
        auto* v = self->view_.get();
        g_signal_connect(v, "objects-added", G_CALLBACK(on_objects), self.get());
        g_signal_connect(v, "objects-modified", G_CALLBACK(on_objects), self.get());
        g_signal_connect(v, "objects-removed", G_CALLBACK(on_removed), self.get());
        g_signal_connect(v, "complete", G_CALLBACK(on_complete), self.get());
        e_cal_client_view_start(v, &error);
        if (error != nullptr) {
            self->skipped_(NO_VIEW);
            g_clear_error(&error);
            self->drop_view();
        }
    }

    void drop_view() {
        if (view_) {
            g_signal_handlers_disconnect_by_data(view_.get(), this);
            e_cal_client_view_stop(view_.get(), nullptr);
            view_.reset();
        }
    }

    static void on_objects(ECalClientView*, const GSList* objects, gpointer data) {
        auto* self = static_cast<Calendar*>(data);
        for (const GSList* o = objects; o != nullptr; o = o->next)
            self->hold(I_CAL_COMPONENT(o->data));
        self->reading_.reset();
        self->changed_();
    }

    void hold(ICalComponent* component) {
        auto* event = native(component);
        if (event == nullptr) return skipped_(NO_TEXT);
        const char* uid = icalcomponent_get_uid(event);
        const Text rid(e_cal_util_component_get_recurid_as_string(component));
        Key key{uid != nullptr ? uid : "", rid ? rid.get() : ""};
        const auto text = text_of(event);
        if (!text) return skipped_(NO_TEXT);
        if (!held_.contains(key) && held_.size() >= MAX_HELD_EVENTS) return skipped_(TOO_MANY_HELD);
        held_[std::move(key)] = text.get();
        icalcomponent_foreach_tzid(event, on_tzid, this);
    }

    static void on_tzid(icalparameter* parameter, void* data) {
        auto* self = static_cast<Calendar*>(data);
        const char* tzid = icalparameter_get_tzid(parameter);
        if (tzid == nullptr || *tzid == '\0' || self->zones_.contains(tzid)) return;
        if (self->zones_.size() >= MAX_ZONES) return self->skipped_(TOO_MANY_ZONES);
        // Empty until the service answers, and if it has no such zone.
        self->zones_[tzid] = std::string();
        e_cal_client_get_timezone(self->client_.get(), tzid, self->cancellable_.get(), on_zone,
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
        auto held = self->zones_.find(asked->second);
        if (!text || held == self->zones_.end()) return;
        held->second = text.get();
        self->reading_.reset();
        self->changed_();
    }

    static void on_removed(ECalClientView*, const GSList* ids, gpointer data) {
        auto* self = static_cast<Calendar*>(data);
        for (const GSList* i = ids; i != nullptr; i = i->next) {
            const auto* id = static_cast<const ECalComponentId*>(i->data);
            const char* uid = e_cal_component_id_get_uid(id);
            const char* rid = e_cal_component_id_get_rid(id);
            if (uid == nullptr) continue;
            if (rid != nullptr && *rid != '\0') {
                self->held_.erase({uid, rid});
                continue;
            }
            // The whole event, its moved instances with it.
            for (auto it = self->held_.lower_bound({uid, ""});
                 it != self->held_.end() && it->first.first == uid;)
                it = self->held_.erase(it);
        }
        self->reading_.reset();
        self->changed_();
    }

    static void on_complete(ECalClientView*, const GError*, gpointer data) {
        static_cast<Calendar*>(data)->changed_();
    }

    static void on_backend_died(EClient*, gpointer data) {
        auto* self = static_cast<Calendar*>(data);
        self->drop_view();
        g_signal_handlers_disconnect_by_data(self->client_.get(), self);
        self->client_.reset();
        self->held_.clear();
        self->zones_.clear();
        self->reading_.reset();
        self->changed_();
        self->reopen_later();
    }

    void reopen_later() {
        if (reopen_ != 0) return;
        reopen_ = g_timeout_add_seconds(reopen_delay_, on_reopen, this);
        reopen_delay_ = std::min(reopen_delay_ * 2, REOPEN_LAST_SECONDS);
    }

    static gboolean on_reopen(gpointer data) {
        auto* self = static_cast<Calendar*>(data);
        self->reopen_ = 0;
        self->open();
        return G_SOURCE_REMOVE;
    }

    GObjectPtr<ESource> source_;
    GObjectPtr<GCancellable> cancellable_{g_cancellable_new()};
    GObjectPtr<ECalClient> client_;
    GObjectPtr<ECalClientView> view_;
    core::CalendarSpan span_;
    std::function<void()> changed_;
    SkipNotice skipped_;
    std::map<Key, std::string> held_;
    // Each TZID the events name, and its VTIMEZONE text once the service sent it.
    std::map<std::string, std::string> zones_;
    std::optional<core::CalendarReading> reading_;
    unsigned views_asked_ = 0;
    guint reopen_ = 0;
    guint reopen_delay_ = REOPEN_FIRST_SECONDS;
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
