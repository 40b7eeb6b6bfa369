/*
 * Prepares a calendar service's parts for read_ics: it writes the query for a span of time, cuts
 * single events down and joins zones and events into one calendar. gathered_calendar takes its
 * parts as they are, so events must go through event_for_reading before it. Both size limits are
 * tested between pieces, so a text can pass its limit by one piece before the growth stops.
 */
#include "core/calendar/calendar_gathering.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <ctime>
#include <string_view>

namespace pemi::core {

namespace {

// Seconds since 1970 as an iCalendar UTC time: 0 gives 19700101T000000Z.
std::string utc_stamp(std::int64_t at) {
    const auto when = static_cast<time_t>(at);
    std::tm tm{};
    gmtime_r(&when, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
    return text;
}

// The event's properties read_ics reads; every other line is left out.
constexpr std::array<std::string_view, 9> READ_PROPERTIES{
    "UID", "SUMMARY", "DTSTART", "DTEND", "DURATION", "RRULE", "EXDATE", "RECURRENCE-ID", "STATUS",
};

bool same_name(std::string_view a, std::string_view b) {
    // toupper is undefined for negative values, hence the casts to unsigned char.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// The property name a content line starts with, up to its parameters or value.
std::string_view name_of(std::string_view line) {
    // "DTSTART;TZID=Europe/Paris:20240101T090000" gives "DTSTART"; a line with neither mark is all
    // name.
    return line.substr(0, std::min(line.find_first_of(";:"), line.size()));
}

bool is_read(std::string_view name) {
    return std::any_of(READ_PROPERTIES.begin(), READ_PROPERTIES.end(),
                       [&](std::string_view read) { return same_name(name, read); });
}

}  // namespace

std::optional<std::string> event_for_reading(std::string_view event) {
    std::string kept;
    // Inside the event itself (1), or inside a component it holds (deeper).
    std::size_t depth = 0;
    bool keeping = false;
    while (!event.empty()) {
        const auto end = event.find('\n');
        // Takes the line break along, so each round shortens `event` even on a blank line, and a
        // last line without a break is still read.
        const auto whole = event.substr(0, end == std::string_view::npos ? event.size() : end + 1);
        event.remove_prefix(whole.size());
        auto line = whole;
        // The order matters: the "\r" of a "\r\n" is at the end only once the "\n" is gone.
        if (line.ends_with('\n')) line.remove_suffix(1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        // A folded line goes with the line it continues.
        if (line.starts_with(' ') || line.starts_with('\t')) {
            // The leading blank stays, since it is what marks the line as folded.
            if (keeping) kept.append(line).append("\r\n");
        } else {
            const auto name = name_of(line);
            const bool begins = same_name(name, "BEGIN");
            const bool ends = same_name(name, "END");
            if (begins) ++depth;
            // BEGIN deepens before this test and END rises after it, so the event's own two lines
            // both count as depth 1. From BEGIN:VALARM to END:VALARM the depth is 2, so an alarm's
            // DURATION is not mistaken for the event's.
            keeping = depth == 1 && (begins || ends || is_read(name));
            if (keeping) kept.append(line).append("\r\n");
            // Depth is unsigned, so a stray END at 0 must not lower it.
            if (ends && depth > 0) --depth;
        }
        if (kept.size() > MAX_GATHERED_EVENT_BYTES) return std::nullopt;
    }
    return kept;
}

std::string gathered_calendar(const std::vector<std::string>& zones,
                              const std::vector<std::string>& events) {
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Pemi//Calendar//EN\r\n";
    auto append = [&](const std::string& part) {
        // The part that crosses the limit is still added whole; that is what leaves the text too
        // long for read_ics.
        if (text.size() > MAX_ICS_BYTES) return;
        text += part;
        if (!part.ends_with('\n')) text += "\r\n";
    };
    for (const auto& zone : zones) append(zone);
    for (const auto& event : events) append(event);
    if (text.size() <= MAX_ICS_BYTES) text += "END:VCALENDAR\r\n";
    return text;
}

std::string occurring_within(CalendarSpan span) {
    return "(occur-in-time-range? (make-time \"" + utc_stamp(span.from) + "\") (make-time \"" +
           utc_stamp(span.to) + "\"))";
}

}  // namespace pemi::core
