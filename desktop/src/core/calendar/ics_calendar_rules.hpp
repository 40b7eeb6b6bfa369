#pragma once

#include <libical/ical.h>

namespace pemi::core {

// Checks of a repeating rule made before libical steps it: one of its
// iterator's steps may search for a very long time for what never comes.

// False when BYMONTH and BYMONTHDAY leave no day that exists (the 30th of
// February).
bool rule_can_occur(const icalrecurrencetype& rule);

// Repeats every hour, minute or second.
bool finer_than_daily(const icalrecurrencetype& rule);

// A rule finer than daily that the reader steps itself: only INTERVAL,
// COUNT, UNTIL and the parts that merely limit its steps (BYMONTH,
// BYMONTHDAY, BYDAY without an ordinal, BYHOUR, and BYMINUTE for a rule finer
// than hourly).
bool steps_on_its_own(const icalrecurrencetype& rule);

// Seconds between two steps of a rule finer than daily.
long step_seconds(const icalrecurrencetype& rule);

// Whether a step at this wall time passes the rule's limiting parts.
bool passes_limits(const icalrecurrencetype& rule, const icaltimetype& wall);

}  // namespace pemi::core
