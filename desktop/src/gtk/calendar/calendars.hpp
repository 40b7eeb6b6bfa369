#pragma once

#include <glib.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/calendar/calendar_feed.hpp"
#include "core/calendar/calendar_place.hpp"
#include "core/page/page_members.hpp"
#include "core/result.hpp"
#include "gtk/calendar/calendar_reader.hpp"

namespace pemi::gtk {

// The one owner of what the pet reads from calendars: the desktop's own (when
// its service runs), and the file, folder or subscription the user chose,
// remembered in a file of the pet's configuration. Their events, merged, go
// to the page whenever they change, as do the events given through the door,
// and the page's calendar goes again to each new page; the span is today and
// tomorrow, and moves on at midnight. Events are never stored.
class Calendars {
public:
    explicit Calendars(core::PageCaller call_page);
    ~Calendars();
    Calendars(const Calendars&) = delete;
    Calendars& operator=(const Calendars&) = delete;

    // Reads from `place` from now on, instead of any place before, and
    // remembers it. Fails, keeping what was followed, when a path cannot be
    // read now or the choice cannot be remembered.
    core::Status follow(const core::CalendarPlace& place);

    // Records given through the door (checked already) for the page's calendar.
    void feed_given(nlohmann::json records);

    // A new page: it gets what the last one had.
    void feed_new_page();

    // The machine woke, or the midnight timer fired: the day may have moved on.
    void catch_up();

    // What `pemi-pet look` adds: the sources read and the next event's start.
    nlohmann::ordered_json look_members() const;

private:
    void start_following(const core::CalendarPlace& place);
    void take_desktop(std::vector<core::CalendarEvent> events);
    void take_followed(std::vector<core::CalendarEvent> events);
    void feed_changes();
    void feed_page(std::optional<nlohmann::json> records);
    void arm_midnight();

    std::string m_remembered_file;
    core::PageCaller m_call_page;
    core::CalendarSpan m_span;
    std::unique_ptr<CalendarReader> m_desktop;
    std::vector<core::CalendarEvent> m_desktop_events;
    std::optional<core::CalendarPlace> m_place;
    std::unique_ptr<CalendarReader> m_followed;
    std::vector<core::CalendarEvent> m_followed_events;
    std::vector<core::CalendarEvent> m_merged;
    core::CalendarFeed m_feed;
    guint m_midnight = 0;
};

}  // namespace pemi::gtk
