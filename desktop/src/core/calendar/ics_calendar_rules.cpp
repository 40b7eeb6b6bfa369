/*
 * Judges a repeating rule by its parts alone, without stepping it. rule_can_occur rules out dates
 * that do not exist, and steps_on_its_own tells whether steps a fixed number of seconds apart can
 * stand for the rule. step_seconds and passes_limits then supply the length of a step and the test
 * of each one, and they cover the whole rule just when steps_on_its_own has accepted it.
 */
#include "core/calendar/ics_calendar_rules.hpp"

#include <cstdlib>

namespace pemi::core {
namespace {

// libical ends a list with ICAL_RECURRENCE_ARRAY_MAX, so a list that begins with it means the part
// is absent.
template <std::size_t N>
bool given(const short (&list)[N]) {
    return list[0] != ICAL_RECURRENCE_ARRAY_MAX;
}

template <std::size_t N, typename Test>
bool any_of(const short (&list)[N], Test test) {
    for (std::size_t i = 0; i < N && list[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
        if (test(list[i])) return true;
    return false;
}

template <std::size_t N>
bool holds(const short (&list)[N], int value) {
    return any_of(list, [value](short v) { return v == value; });
}

// The most days a month can have, in a leap year.
int longest(int month) {
    if (month == 2) return 29;
    if (month == 4 || month == 6 || month == 9 || month == 11) return 30;
    return 31;
}

}  // namespace

bool rule_can_occur(const icalrecurrencetype& rule) {
    if (!given(rule.by_month) || !given(rule.by_month_day)) return true;
    return any_of(rule.by_month, [&](short encoded) {
        const int month = icalrecurrencetype_month_month(encoded);
        if (month < 1 || month > 12) return false;
        return any_of(rule.by_month_day, [&](short day) {
            // A day counted from the month's end needs as long a month as one counted from its
            // start, so -30 is judged like 30. In February 30 <= 29 fails; with BYMONTH=2,3 March
            // lets the rule through.
            const int reach = std::abs(static_cast<int>(day));
            return reach >= 1 && reach <= longest(month);
        });
    });
}

bool finer_than_daily(const icalrecurrencetype& rule) {
    return rule.freq == ICAL_SECONDLY_RECURRENCE || rule.freq == ICAL_MINUTELY_RECURRENCE ||
           rule.freq == ICAL_HOURLY_RECURRENCE;
}

bool steps_on_its_own(const icalrecurrencetype& rule) {
    if (!finer_than_daily(rule)) return false;
    if (given(rule.by_second) || given(rule.by_year_day) || given(rule.by_week_no) ||
        given(rule.by_set_pos))
        return false;
    // In an hourly rule BYMINUTE adds instances within the hour instead of limiting the steps.
    if (rule.freq == ICAL_HOURLY_RECURRENCE && given(rule.by_minute)) return false;
    return !any_of(rule.by_day, [](short d) { return icalrecurrencetype_day_position(d) != 0; });
}

long step_seconds(const icalrecurrencetype& rule) {
    const long unit = rule.freq == ICAL_HOURLY_RECURRENCE     ? 3600
                      : rule.freq == ICAL_MINUTELY_RECURRENCE ? 60
                                                              : 1;
    // An interval below 1 counts as 1, because step_own divides by the result and advances by it.
    return unit * (rule.interval > 0 ? rule.interval : 1);
}

bool passes_limits(const icalrecurrencetype& rule, const icaltimetype& wall) {
    if (given(rule.by_month) && !any_of(rule.by_month, [&](short m) {
            return icalrecurrencetype_month_month(m) == wall.month;
        }))
        return false;
    if (given(rule.by_month_day)) {
        const int days = icaltime_days_in_month(wall.month, wall.year);
        // A negative day counts back from the month's end: -1 in a month of 30 days gives 30 + 1 -
        // 1 = 30.
        if (!any_of(rule.by_month_day,
                    [&](short d) { return d > 0 ? d == wall.day : days + 1 + d == wall.day; }))
            return false;
    }
    if (given(rule.by_day)) {
        const int weekday = icaltime_day_of_week(wall);
        if (!any_of(rule.by_day, [&](short d) {
                return static_cast<int>(icalrecurrencetype_day_day_of_week(d)) == weekday;
            }))
            return false;
    }
    if (given(rule.by_hour) && !holds(rule.by_hour, wall.hour)) return false;
    if (given(rule.by_minute) && !holds(rule.by_minute, wall.minute)) return false;
    return true;
}

}  // namespace pemi::core
