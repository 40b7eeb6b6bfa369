#include "core/calendar/calendar_gathering.hpp"

#include <ctime>
#include <string_view>

namespace pemi::core {

namespace {

std::string utc_stamp(std::int64_t at) {
    const auto when = static_cast<time_t>(at);
    std::tm tm{};
    gmtime_r(&when, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
    return text;
}

}  // namespace

std::string gathered_calendar(const std::vector<std::string>& zones,
                              const std::vector<std::string>& events) {
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Pemi//Calendar//EN\r\n";
    auto append = [&](const std::string& part) {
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
