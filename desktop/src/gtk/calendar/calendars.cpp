/*
 * Merges the events of two readers, the desktop's and the followed place's, and sends the page
 * what the feed hands back. Each report replaces that reader's own list whole, then both lists are
 * merged and passed through the feed; given records and a new page go through the same feed. Both
 * readers share one span, which moves on in catch_up; the midnight timer calls that, and it arms
 * the timer again.
 */
#include "gtk/calendar/calendars.hpp"

#include <gio/gio.h>
#include <glib/gstdio.h>

#include <algorithm>
#include <ctime>
#include <iostream>

#include "core/calendar/followed_calendars.hpp"
#include "core/calendar/ics_files.hpp"
#include "core/support/local_time.hpp"
#include "gtk/calendar/eds_reader.hpp"
#include "gtk/calendar/ics_watch.hpp"
#include "gtk/calendar/subscription_reader.hpp"
#include "gtk/support/private_file.hpp"

namespace pemi::gtk {
namespace {

// The remembered choice is a line of JSON; anything much larger is not it.
constexpr std::size_t MAX_REMEMBERED_BYTES = 16 * 1024;

std::int64_t now_seconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

// $XDG_CONFIG_HOME/pemi-pet/calendar.json: the place the user chose. Private:
// a subscription's address may hold its owner's token.
std::string remembered_file() { return config_file_path("calendar.json"); }

// No file means no choice was made, and nothing is said. A file that yields no text or names no
// place is reported in one line and treated as no choice; the file itself is left as it is.
std::optional<core::CalendarPlace> read_remembered(const std::string& file) {
    if (!g_file_test(file.c_str(), G_FILE_TEST_EXISTS)) return std::nullopt;
    const auto text = read_small_file(file, MAX_REMEMBERED_BYTES);
    auto place = text ? core::remembered_place(*text) : std::nullopt;
    if (!place) std::cerr << "pemi-pet: " << file << " names no calendar to follow; ignored\n";
    return place;
}

}  // namespace

Calendars::Calendars(core::PageCaller call_page)
    : m_remembered_file(remembered_file()),
      m_call_page(std::move(call_page)),
      m_span(core::today_and_tomorrow(now_seconds())) {
    m_desktop = make_eds_reader(m_span, [this](std::vector<core::CalendarEvent> events) {
        take_desktop(std::move(events));
    });
    if (auto place = read_remembered(m_remembered_file)) start_following(*place);
    arm_midnight();
}

Calendars::~Calendars() {
    if (m_midnight) g_source_remove(m_midnight);
}

core::Status Calendars::follow(const core::CalendarPlace& place) {
    if (place.kind == core::CalendarPlace::Kind::path) {
        // The read is a trial: its events are dropped and its notices go to a stream without a
        // buffer. It runs before anything changes, so a failure here leaves both the remembered
        // file and the followed place as they were.
        std::ostream quiet(nullptr);
        PEMI_TRY(core::read_ics_place(place.where, read_calendar_file, m_span, quiet));
    }
    if (auto kept = write_private_file(m_remembered_file, core::remembered_place_text(place));
        !kept)
        return core::fail("cannot remember the calendar: " + kept.error().message);
    start_following(place);
    return core::done();
}

void Calendars::start_following(const core::CalendarPlace& place) {
    // The old reader goes before its events are cleared, so it cannot report again into the list
    // of the new place.
    m_followed.reset();
    m_followed_events.clear();
    m_place = place;
    auto report = [this](std::vector<core::CalendarEvent> events) {
        take_followed(std::move(events));
    };
    if (place.kind == core::CalendarPlace::Kind::subscription)
        m_followed = make_subscription_reader(place.where, m_span, std::move(report));
    else
        m_followed = make_ics_watch(place.where, m_span, std::move(report));
}

void Calendars::take_desktop(std::vector<core::CalendarEvent> events) {
    m_desktop_events = std::move(events);
    feed_changes();
}

void Calendars::take_followed(std::vector<core::CalendarEvent> events) {
    m_followed_events = std::move(events);
    feed_changes();
}

void Calendars::feed_changes() {
    m_merged = core::merged_events({m_desktop_events, m_followed_events});
    feed_page(m_feed.take_read(core::calendar_records(m_merged)));
}

void Calendars::feed_given(nlohmann::json records) {
    feed_page(m_feed.take_given(std::move(records)));
}

void Calendars::feed_page(std::optional<nlohmann::json> records) {
    if (records) m_call_page(core::page_call(core::FEED_CALENDAR, std::move(*records)));
}

void Calendars::feed_new_page() { feed_page(m_feed.fed()); }

void Calendars::catch_up() {
    const auto span = core::today_and_tomorrow(now_seconds());
    // Waking on the same day leaves the readers alone and only sets the timer again.
    if (span.from != m_span.from || span.to != m_span.to) {
        m_span = span;
        if (m_desktop) m_desktop->read_span(span);
        if (m_followed) m_followed->read_span(span);
    }
    arm_midnight();
}

void Calendars::arm_midnight() {
    if (m_midnight) g_source_remove(m_midnight);
    // At 23:59:50 midnight is 10 s off, so the wait is 11 s. The upper bound of 26 hours leaves
    // room for a 25-hour day when the clocks go back.
    const auto now = now_seconds();
    // A second past midnight, so the new day is surely the local date.
    const auto wait =
        std::clamp<std::int64_t>(core::next_local_midnight(now) - now + 1, 1, 26 * 3600);
    m_midnight = g_timeout_add_seconds(
        static_cast<guint>(wait),
        [](gpointer data) {
            auto& calendars = *static_cast<Calendars*>(data);
            // This source ends when the callback returns, so its id is cleared before
            // arm_midnight, reached through catch_up, could try to remove it.
            calendars.m_midnight = 0;
            calendars.catch_up();
            return G_SOURCE_REMOVE;
        },
        this);
}

nlohmann::ordered_json Calendars::look_members() const {
    std::vector<std::string> sources;
    if (m_desktop && m_desktop->active()) sources.emplace_back("evolution");
    if (m_place) {
        if (m_place->kind == core::CalendarPlace::Kind::subscription)
            sources.emplace_back("ics-subscription");
        else if (g_file_test(m_place->where.c_str(), G_FILE_TEST_IS_DIR))
            sources.emplace_back("ics-folder");
        else
            sources.emplace_back("ics-file");
    }
    return core::calendar_members(sources, m_merged, now_seconds());
}

}  // namespace pemi::gtk
