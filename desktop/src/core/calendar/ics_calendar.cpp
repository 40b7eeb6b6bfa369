/*
 * Turns the text of an iCalendar file into a list of events that start within a span, sorted by
 * start. read_ics checks the size, joins folded lines while watching the nesting, lets libical
 * parse the result and hands the calendars in it to one Reader. For each calendar the Reader drops
 * unusable zones, then reads moved instances, then the remaining events, since a repeating event
 * must know which of its instances were replaced. The events, the moved instances and the step
 * budget are shared by all calendars of the text.
 */
#include "core/calendar/ics_calendar.hpp"

#include <libical/ical.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

#include "core/calendar/ics_calendar_rules.hpp"
#include "core/calendar/windows_zones.hpp"
#include "core/support/utf8.hpp"

namespace pemi::core {

namespace {

// The reading keeps views of these texts, not copies, so each must live as long as the program, as
// a literal does. The 1 MiB and the 1000 are written out by hand and have to change together with
// MAX_ICS_BYTES and MAX_ICS_EVENTS.
constexpr std::string_view TOO_LARGE = "a calendar file larger than 1 MiB was skipped";
constexpr std::string_view TOO_DEEP = "a calendar file nested too deeply was skipped";
constexpr std::string_view NO_CALENDAR = "a file without a calendar was skipped";
constexpr std::string_view NO_START = "an event without a readable start was skipped";
constexpr std::string_view BAD_RULE = "a repeating event with an unreadable rule was skipped";
constexpr std::string_view RULE_CUT = "a repeating event's rule ran too long and was cut";
constexpr std::string_view NEVER = "a repeating event whose rule can never occur was skipped";
constexpr std::string_view FINE_RULE =
    "a rule repeating more often than daily in a form not read here was skipped";
constexpr std::string_view TEXT_CUT =
    "the calendar's repeating events took too many steps, and the rest were skipped";
constexpr std::string_view BAD_ZONE =
    "a time zone whose rules repeat more often than yearly, or never, was skipped";
constexpr std::string_view TOO_MANY = "events beyond the first 1000 were skipped";
constexpr std::string_view BAD_TITLE = "a title that is not UTF-8 was left out";

constexpr std::int64_t DAY = 24 * 60 * 60;

struct FreeComponent {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
struct FreeIterator {
    void operator()(icalrecur_iterator* iterator) const { icalrecur_iterator_free(iterator); }
};

// `word` has to be given in capitals, since just the line's letters are raised: "begin:vevent"
// matches "BEGIN:".
bool starts_with_word(std::string_view line, std::string_view word) {
    if (line.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c =
            line[i] >= 'a' && line[i] <= 'z' ? static_cast<char>(line[i] - 'a' + 'A') : line[i];
        if (c != word[i]) return false;
    }
    return true;
}

// The text with its folded lines joined (a line that begins with a space or
// a tab continues the one before), CRLF or LF; std::nullopt when its
// components nest deeper than MAX_ICS_NESTING.
std::optional<std::string> unfolded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t depth = 0;
    // Runs on a line once its continuations are joined, so a BEGIN split by a fold is still
    // counted. With a limit of 8, the ninth open BEGIN gives false. An END without a BEGIN leaves
    // the depth at 0 instead of wrapping the unsigned count.
    auto close_line = [&](std::size_t line_start) {
        const std::string_view line(out.data() + line_start, out.size() - line_start);
        if (starts_with_word(line, "BEGIN:")) ++depth;
        if (starts_with_word(line, "END:") && depth > 0) --depth;
        return depth <= MAX_ICS_NESTING;
    };
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto end = text.find('\n', i);
        auto line =
            text.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t')) {
            out.append(line.substr(1));
        } else {
            // A line is known to be complete once the next one starts without a space or tab, so
            // it is closed here, one line late. The last line has no successor and is closed after
            // the loop.
            if (i > 0) {
                if (!close_line(line_start)) return std::nullopt;
                out += '\n';
            }
            line_start = out.size();
            out.append(line);
        }
        if (end == std::string_view::npos) break;
        i = end + 1;
    }
    if (!close_line(line_start)) return std::nullopt;
    out += '\n';
    return out;
}

// mktime normalises a day past the month's end, which today_and_tomorrow relies on: the 33rd of
// January becomes the 2nd of February. A tm_isdst of -1 leaves it to the library whether summer
// time holds at that midnight.
std::int64_t local_midnight(int year, int month, int day) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

std::string date_text(const icaltimetype& t) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.year, t.month, t.day);
    return text;
}

const icaltimezone* zone_named(const char* name) {
    if (name == nullptr || *name == '\0') return nullptr;
    // A Windows zone name is translated first; a name without a translation is tried as it stands.
    // When no zone is found the result is null, and times fall back to the floating zone or local
    // time.
    const auto iana = iana_zone_for_windows_id(name);
    if (!iana.empty()) return icaltimezone_get_builtin_timezone(std::string(iana).c_str());
    return icaltimezone_get_builtin_timezone(name);
}

// Where wall times are read: the calendar's own zones, and the zone of times
// without one (X-WR-TIMEZONE; none: local time).
struct Zones {
    icalcomponent* calendar = nullptr;
    const icaltimezone* floating = nullptr;

    const icaltimezone* named(const char* tzid) const {
        if (tzid == nullptr) return nullptr;
        if (auto* own = icalcomponent_get_timezone(calendar, tzid)) return own;
        return zone_named(tzid);
    }

    // The zone a date-time property names (TZID), or null for a floating or
    // UTC value.
    const icaltimezone* of(icalproperty* property) const {
        auto* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
        return tzid == nullptr ? nullptr : named(icalparameter_get_tzid(tzid));
    }

    // Seconds since the epoch of a value read in `zone`; a date is its local
    // midnight.
    std::optional<std::int64_t> seconds(const icaltimetype& t, const icaltimezone* zone) const {
        if (icaltime_is_null_time(t) || !icaltime_is_valid_time(t)) return std::nullopt;
        // The zone is ignored for a date, so an all-day event starts at midnight where the program
        // runs even when the calendar names another zone.
        if (t.is_date) return local_midnight(t.year, t.month, t.day);
        if (icaltime_is_utc(t))
            return icaltime_as_timet_with_zone(t, icaltimezone_get_utc_timezone());
        // The order is the value's own zone, then X-WR-TIMEZONE, then local time. `wall` has to
        // keep the same order, or a time converted there would be read back here in another zone.
        if (zone == nullptr) zone = floating;
        if (zone != nullptr) return icaltime_as_timet_with_zone(t, zone);
        std::tm tm{};
        tm.tm_year = t.year - 1900;
        tm.tm_mon = t.month - 1;
        tm.tm_mday = t.day;
        tm.tm_hour = t.hour;
        tm.tm_min = t.minute;
        tm.tm_sec = t.second;
        tm.tm_isdst = -1;
        return std::mktime(&tm);
    }

    // The wall time of `at` as a value shaped like `like` (a date or not, in
    // `zone` or floating), for starting a rule's steps near the span.
    icaltimetype wall(std::int64_t at, const icaltimetype& like, const icaltimezone* zone) const {
        const auto* in = zone != nullptr ? zone : floating;
        if (icaltime_is_utc(like)) in = icaltimezone_get_utc_timezone();
        if (in != nullptr) {
            auto t = icaltime_from_timet_with_zone(static_cast<time_t>(at), like.is_date, in);
            // Without its zone the value is a plain wall time, read again in whatever zone is
            // passed to `seconds`. A UTC value keeps its zone, or `seconds` would take it for a
            // floating one.
            if (!icaltime_is_utc(like)) t.zone = nullptr;
            return t;
        }
        const auto when = static_cast<time_t>(at);
        std::tm tm{};
        localtime_r(&when, &tm);
        auto t = icaltime_null_time();
        t.year = tm.tm_year + 1900;
        t.month = tm.tm_mon + 1;
        t.day = tm.tm_mday;
        t.is_date = like.is_date;
        if (!like.is_date) {
            t.hour = tm.tm_hour;
            t.minute = tm.tm_min;
            t.second = tm.tm_sec;
        }
        return t;
    }
};

class Reader {
public:
    explicit Reader(CalendarSpan span) : m_span(span) {}

    void skip(std::string_view why) {
        if (std::ranges::find(m_reading.skipped, why) == m_reading.skipped.end())
            m_reading.skipped.push_back(why);
    }

    void read_calendar(icalcomponent* calendar) {
        // Has to come before any zone is looked up: `named` returns pointers to the calendar's own
        // zones, and one freed afterwards would leave such a pointer dangling.
        drop_unreadable_zones(calendar);
        Zones zones{.calendar = calendar};
        for (auto* p = icalcomponent_get_first_property(calendar, ICAL_X_PROPERTY); p != nullptr;
             p = icalcomponent_get_next_property(calendar, ICAL_X_PROPERTY)) {
            const char* name = icalproperty_get_x_name(p);
            if (name != nullptr && std::string_view(name) == "X-WR-TIMEZONE")
                zones.floating = zones.named(icalproperty_get_x(p));
        }
        // Moved instances first, so their rules' own instances are known to
        // be replaced.
        for_each_event(calendar, [&](icalcomponent* event) {
            auto* moved = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY);
            if (moved == nullptr) return;
            const auto at = zones.seconds(icalproperty_get_recurrenceid(moved), zones.of(moved));
            // RECURRENCE-ID holds the time the rule would have given, DTSTART the new one. For a
            // 10:00 instance moved to 14:00, 10:00 is recorded here and read_single adds 14:00.
            // Recording does not depend on STATUS, so a cancelled instance vanishes instead of
            // reappearing at its old time.
            if (at) m_moved.insert({uid_of(event), *at});
            read_single(event, zones);
        });
        for_each_event(calendar, [&](icalcomponent* event) {
            if (icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY) != nullptr)
                return;
            if (icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY) != nullptr)
                read_repeating(event, zones);
            else
                read_single(event, zones);
        });
    }

    // The whole text is skipped: it is no calendar, or one past the bounds.
    void refuse(std::string_view why) {
        skip(why);
        m_reading.refused = true;
    }

    CalendarReading finish() && {
        std::ranges::stable_sort(m_reading.events, {}, &CalendarEvent::start);
        return std::move(m_reading);
    }

private:
    // libical keeps the position of the walk inside the calendar, so `visit` must not add, remove
    // or walk the calendar's components.
    template <typename Visit>
    static void for_each_event(icalcomponent* calendar, Visit visit) {
        for (auto* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
             event != nullptr;
             event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT))
            visit(event);
    }

    static std::string uid_of(icalcomponent* event) {
        const char* uid = icalcomponent_get_uid(event);
        return uid == nullptr ? std::string() : uid;
    }

    static bool cancelled(icalcomponent* event) {
        auto* status = icalcomponent_get_first_property(event, ICAL_STATUS_PROPERTY);
        return status != nullptr && icalproperty_get_status(status) == ICAL_STATUS_CANCELLED;
    }

    // A zone's rules are stepped by libical whenever a time is read in it;
    // one that changes more often than yearly, or never can, is no zone.
    void drop_unreadable_zones(icalcomponent* calendar) {
        // Zones are collected first and removed after the walk, since removing one during it would
        // disturb the position libical keeps in the calendar.
        std::vector<icalcomponent*> unreadable;
        for (auto* zone = icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT);
             zone != nullptr;
             zone = icalcomponent_get_next_component(calendar, ICAL_VTIMEZONE_COMPONENT)) {
            bool readable = true;
            for (auto* part = icalcomponent_get_first_component(zone, ICAL_ANY_COMPONENT);
                 part != nullptr;
                 part = icalcomponent_get_next_component(zone, ICAL_ANY_COMPONENT)) {
                for (auto* p = icalcomponent_get_first_property(part, ICAL_RRULE_PROPERTY);
                     p != nullptr; p = icalcomponent_get_next_property(part, ICAL_RRULE_PROPERTY)) {
                    const auto rule = icalproperty_get_rrule(p);
                    if (rule.freq != ICAL_YEARLY_RECURRENCE || !rule_can_occur(rule))
                        readable = false;
                }
            }
            if (!readable) unreadable.push_back(zone);
        }
        for (auto* zone : unreadable) {
            // Removing a component detaches it from the tree, so freeing the root would no longer
            // reach it and it is freed here. Times that name a dropped zone go on to zone_named,
            // and without a match there to the floating zone or local time.
            icalcomponent_remove_component(calendar, zone);
            icalcomponent_free(zone);
            skip(BAD_ZONE);
        }
    }

    // One more step of the text's repeating events; false once they have
    // taken the text's whole budget.
    bool step_taken() {
        // m_steps is not reset between events or calendars, so once 100000 steps are taken, later
        // repeating events stop at their first step too. Single events take no steps and are still
        // read.
        if (m_steps == MAX_TEXT_RECURRENCE_STEPS) {
            skip(TEXT_CUT);
            return false;
        }
        ++m_steps;
        return true;
    }

    // No room for another event, said once another would have come.
    bool full() {
        if (m_reading.events.size() < MAX_ICS_EVENTS) return false;
        skip(TOO_MANY);
        return true;
    }

    bool in_span(std::int64_t at) const { return at >= m_span.from && at < m_span.to; }

    void read_single(icalcomponent* event, const Zones& zones) {
        if (cancelled(event)) return;
        auto* start = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
        if (start == nullptr) return skip(NO_START);
        const auto value = icalproperty_get_dtstart(start);
        const auto at = zones.seconds(value, zones.of(start));
        if (!at) return skip(NO_START);
        if (in_span(*at)) add(event, value, *at);
    }

    // An unreadable or impossible rule is skipped, one finer than daily goes to step_own, and the
    // rest are stepped by libical. The checks must stay ahead of icalrecur_iterator_new, whose
    // steps could otherwise search for a date that does not exist.
    void read_repeating(icalcomponent* event, const Zones& zones) {
        if (cancelled(event)) return;
        auto* start = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
        if (start == nullptr) return skip(NO_START);
        const auto first = icalproperty_get_dtstart(start);
        const auto* zone = zones.of(start);
        const auto first_at = zones.seconds(first, zone);
        if (!first_at) return skip(NO_START);
        const auto rule =
            icalproperty_get_rrule(icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY));
        if (rule.freq == ICAL_NO_RECURRENCE) return skip(BAD_RULE);
        if (!rule_can_occur(rule)) return skip(NEVER);
        if (finer_than_daily(rule) && !steps_on_its_own(rule)) return skip(FINE_RULE);
        const Exclusions exclusions = exclusions_of(event, zones, zone);
        if (finer_than_daily(rule))
            return step_own(event, rule, first, *first_at, zones, zone, exclusions);
        const std::unique_ptr<icalrecur_iterator, FreeIterator> steps(
            icalrecur_iterator_new(rule, first));
        if (!steps) return skip(BAD_RULE);
        // A rule that began long ago starts its steps a day before the span
        // (the day covers any zone's offset); one with a COUNT cannot, and
        // counts from its first instance.
        if (*first_at < m_span.from - DAY)
            icalrecur_iterator_set_start(steps.get(), zones.wall(m_span.from - DAY, first, zone));

        // Starting near the span matters for this limit: a daily rule stepped from its first
        // instance would use up 5000 steps in about 13.7 years. `step` counts for this event
        // alone, step_taken for the whole text.
        for (std::size_t step = 0;; ++step) {
            if (step == MAX_RECURRENCE_STEPS) return skip(RULE_CUT);
            if (!step_taken()) return;
            const auto instance = icalrecur_iterator_next(steps.get());
            if (icaltime_is_null_time(instance)) return;
            const auto at = zones.seconds(instance, zone);
            // Instances come in ascending order, so after the first one at or past the span's end
            // no later one can fall within it.
            if (!at || *at >= m_span.to) return;
            if (*at < m_span.from || exclusions.leave_out(instance, *at)) continue;
            if (full()) return;
            add(event, instance, *at);
        }
    }

    // The instances an event's rule leaves out, or another event replaces.
    struct Exclusions {
        // `excluded` and `moved` match to the second, `excluded_days` a whole wall date: an EXDATE
        // that is just the 6th of May drops both a 09:00 and a 15:00 instance of that day. `moved`
        // points into the Reader and has to be set before leave_out is called.
        std::set<std::int64_t> excluded;
        std::set<std::tuple<int, int, int>> excluded_days;
        const std::set<std::pair<std::string, std::int64_t>>* moved = nullptr;
        std::string uid;

        bool leave_out(const icaltimetype& instance, std::int64_t at) const {
            return excluded.contains(at) ||
                   excluded_days.contains({instance.year, instance.month, instance.day}) ||
                   moved->contains({uid, at});
        }
    };

    Exclusions exclusions_of(icalcomponent* event, const Zones& zones,
                             const icaltimezone* zone) const {
        Exclusions out;
        out.moved = &m_moved;
        out.uid = uid_of(event);
        for (auto* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p != nullptr;
             p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
            const auto day = icalproperty_get_exdate(p);
            if (day.is_date) out.excluded_days.insert({day.year, day.month, day.day});
            // An EXDATE without a TZID is read in the zone of the event's start. Read as floating,
            // a 09:00 exclusion could miss the 09:00 instance by the offset between the two zones.
            const auto* own = zones.of(p);
            if (const auto at = zones.seconds(day, own != nullptr ? own : zone))
                out.excluded.insert(*at);
        }
        return out;
    }

    // A rule finer than daily, stepped here over the span alone, in elapsed
    // seconds from its first instance.
    void step_own(icalcomponent* event, const icalrecurrencetype& rule, const icaltimetype& first,
                  std::int64_t first_at, const Zones& zones, const icaltimezone* zone,
                  const Exclusions& exclusions) {
        const std::int64_t step = step_seconds(rule);
        const bool limited = !passes_limits_trivially(rule);
        std::optional<std::int64_t> until;
        if (!icaltime_is_null_time(rule.until)) until = zones.seconds(rule.until, zone);
        // Without limits every step is an instance, so a COUNT is reached by
        // arithmetic; with them, a COUNT is counted from the first step.
        std::int64_t k = 0;
        // Rounds up to the first step not before the span. With a first instance at 1000, a span
        // from 10000 and a step of 3600, (9000 + 3599) / 3600 is 3, at 11800; step 2 would be at
        // 8200. A limited rule with a COUNT starts at 0, as it is not known how many of the
        // skipped steps passed the limits.
        if (first_at < m_span.from && !(limited && rule.count > 0))
            k = (m_span.from - first_at + step - 1) / step;
        // A COUNT of 5 covers steps 0 to 4, so a jump to step 5 or later is already past the
        // rule's end.
        if (!limited && rule.count > 0 && k >= rule.count) return;
        std::int64_t counted = limited ? 0 : k;
        for (;; ++k) {
            const std::int64_t at = first_at + k * step;
            if (at >= m_span.to || (until && at > *until)) return;
            if (rule.count > 0 && counted >= rule.count) return;
            if (!step_taken()) return;
            // Steps are a fixed number of seconds apart, so the wall time is worked out anew for
            // each: after a one-hour clock change, a two-hourly rule at even hours goes on at odd
            // ones.
            const auto wall = zones.wall(at, first, zone);
            if (limited && !passes_limits(rule, wall)) continue;
            // Counted before the span and the exclusions are looked at: an instance that is left
            // out still uses up one of the COUNT.
            ++counted;
            if (at < m_span.from || exclusions.leave_out(wall, at)) continue;
            if (full()) return;
            add(event, wall, at);
        }
    }

    static bool passes_limits_trivially(const icalrecurrencetype& rule) {
        return rule.by_month[0] == ICAL_RECURRENCE_ARRAY_MAX &&
               rule.by_month_day[0] == ICAL_RECURRENCE_ARRAY_MAX &&
               rule.by_day[0] == ICAL_RECURRENCE_ARRAY_MAX &&
               rule.by_hour[0] == ICAL_RECURRENCE_ARRAY_MAX &&
               rule.by_minute[0] == ICAL_RECURRENCE_ARRAY_MAX;
    }

    void add(icalcomponent* event, const icaltimetype& value, std::int64_t at) {
        // Needed although read_repeating and step_own ask `full` first: read_single comes here
        // without asking.
        if (m_reading.events.size() == MAX_ICS_EVENTS) return skip(TOO_MANY);
        CalendarEvent out;
        out.start = at;
        out.all_day = value.is_date == 1;
        if (out.all_day) out.date = date_text(value);
        if (const char* summary = icalcomponent_get_summary(event); summary != nullptr) {
            std::string_view title(summary);
            if (title.size() > MAX_TITLE_BYTES) {
                title = title.substr(0, MAX_TITLE_BYTES);
                // Strips trailing continuation bytes and then the lead byte, so that no partial
                // character remains. If byte 256 is the first half of a two-byte character, the
                // title ends at 255 bytes.
                while (!title.empty() && (static_cast<unsigned char>(title.back()) & 0xC0) == 0x80)
                    title.remove_suffix(1);
                if (!title.empty() && static_cast<unsigned char>(title.back()) >= 0xC0)
                    title.remove_suffix(1);
            }
            // An event whose title fails the check is kept with an empty one. calendar_records
            // depends on this, as nlohmann's dump throws by default on a string that is not UTF-8.
            if (valid_utf8(title))
                out.title = title;
            else
                skip(BAD_TITLE);
        }
        m_reading.events.push_back(std::move(out));
    }

    CalendarSpan m_span;
    CalendarReading m_reading;
    std::set<std::pair<std::string, std::int64_t>> m_moved;
    std::size_t m_steps = 0;
};

}  // namespace

CalendarSpan today_and_tomorrow(std::int64_t now) {
    const auto when = static_cast<time_t>(now);
    std::tm tm{};
    localtime_r(&when, &tm);
    // Adding to the day of the month, and not 48 hours to the time, keeps both ends at midnight
    // when a clock change makes a day 23 or 25 hours long.
    return {.from = local_midnight(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday),
            .to = local_midnight(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday + 2)};
}

CalendarReading read_ics(std::string_view text, CalendarSpan span) {
    Reader reader(span);
    if (text.size() > MAX_ICS_BYTES) {
        reader.refuse(TOO_LARGE);
        return std::move(reader).finish();
    }
    const auto lines = unfolded(text);
    if (!lines) {
        reader.refuse(TOO_DEEP);
        return std::move(reader).finish();
    }
    // libical's default for some builds is to abort on an error.
    icalerror_set_errors_are_fatal(0);
    const std::unique_ptr<icalcomponent, FreeComponent> root(
        icalparser_parse_string(lines->c_str()));
    if (!root) {
        reader.refuse(NO_CALENDAR);
        return std::move(reader).finish();
    }
    // libical returns a lone calendar as it is and puts several top-level components under a
    // common root, whose calendars are then read one by one.
    if (icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT) {
        reader.read_calendar(root.get());
    } else {
        bool any = false;
        for (auto* c = icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT);
             c != nullptr;
             c = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT)) {
            reader.read_calendar(c);
            any = true;
        }
        if (!any) reader.refuse(NO_CALENDAR);
    }
    return std::move(reader).finish();
}

nlohmann::json calendar_records(const std::vector<CalendarEvent>& events) {
    // Starting from array() makes an empty list come out as [] and not as null.
    auto records = nlohmann::json::array();
    for (const auto& event : events) {
        records.push_back({{"title", event.title},
                           {"start", event.all_day ? nlohmann::json(event.date)
                                                   : nlohmann::json(event.start * 1000)},
                           {"allDay", event.all_day}});
    }
    return records;
}

}  // namespace pemi::core
