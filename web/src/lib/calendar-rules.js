// The calendar as the page keeps it: the events still ahead, soonest first, and
// when Pemi says a short line before the next timed one.

const MINUTE = 60000;

// The line comes five minutes before a timed event; a chance that finds Pemi
// muted is tried again each minute until the start.
export const NUDGE_LEAD_MS = 5 * MINUTE;
export const NUDGE_RETRY_MS = MINUTE;
// A title is user text of any length: a longer one is cut, on a word when one
// ends late enough, so the line stays a line.
export const MAX_TITLE_CHARS = 28;

export const CALENDAR_LINES = {
  titled: [
    '{title} in five. One slow breath first?',
    '{title} in five minutes. Shoulders down, water close.',
    'Five minutes to {title}. Stand and stretch first?',
  ],
  untitled: [
    'Something\'s on in five. One slow breath first?',
    'Next thing in five minutes. Water close?',
  ],
};

const isRecord = (v) => typeof v === 'object' && v !== null && !Array.isArray(v);
const DATE_ONLY = /^(\d{4})-(\d{2})-(\d{2})$/;

// When an event starts, in wall-clock milliseconds, or NaN. A date without a
// time ("2030-05-02") is that day's local midnight, not UTC's.
export function startMs(start) {
  if (typeof start === 'string') {
    const day = DATE_ONLY.exec(start);
    if (day) {
      const [year, month, date] = day.slice(1).map(Number);
      const local = new Date(year, month - 1, date);
      return local.getMonth() === month - 1 && local.getDate() === date ? local.getTime() : NaN;
    }
  }
  return new Date(start).getTime();
}

// Events still ahead of `nowMs`, soonest first, each as { event, at, allDay }.
// Entries that are not records, have no start or an unreadable one are dropped;
// an event is all-day when it says so or its start is a date alone.
export function upcomingEvents(events, nowMs) {
  if (!Array.isArray(events)) return [];
  return events
    .filter((e) => isRecord(e) && e.start !== undefined && e.start !== null && e.start !== '')
    .map((event) => ({
      event,
      at: startMs(event.start),
      allDay: event.allDay === true || (typeof event.start === 'string' && DATE_ONLY.test(event.start)),
    }))
    .filter(({ at }) => Number.isFinite(at) && at > nowMs)
    .sort((a, b) => a.at - b.at);
}

// The soonest event still ahead, or null.
export function nextEventOf(events, nowMs) {
  return upcomingEvents(events, nowMs)[0]?.event ?? null;
}

// The list once the events that have started by `nowMs` are gone.
export function stillAhead(upcoming, nowMs) {
  return upcoming.filter(({ at }) => at > nowMs);
}

// Which event a nudge was said for: its start and title, so the same event fed
// again is not nudged twice.
export function nudgeKey({ event, at }) {
  return `${at}\u0000${typeof event.title === 'string' ? event.title : ''}`;
}

const inLead = ({ at }, nowMs) => nowMs >= at - NUDGE_LEAD_MS && nowMs < at;

// The timed event whose nudge is due at `nowMs` and not yet said, or null.
export function dueNudge(upcoming, nowMs, said) {
  return upcoming.find((e) => !e.allDay && inLead(e, nowMs) && !said.has(nudgeKey(e))) ?? null;
}

// When the calendar next needs a look, after `nowMs`: the next start (the next
// event moves on), the next nudge's moment, or a minute on (never past the
// start) for a nudge due but not yet said. Null when nothing is ahead.
export function nextWake(upcoming, nowMs, said) {
  let wake = Infinity;
  for (const e of upcoming) {
    wake = Math.min(wake, e.at);
    if (e.allDay || said.has(nudgeKey(e))) continue;
    const lead = e.at - NUDGE_LEAD_MS;
    wake = Math.min(wake, lead > nowMs ? lead : Math.min(nowMs + NUDGE_RETRY_MS, e.at));
  }
  return wake === Infinity ? null : wake;
}

// A title fit for a line: whitespace and control characters folded to single
// spaces, cut to MAX_TITLE_CHARS characters; empty when nothing is left.
export function shortTitle(title) {
  if (typeof title !== 'string') return '';
  // eslint-disable-next-line no-control-regex
  const plain = title.replace(/[\u0000-\u001f\u007f-\u009f\u2028\u2029\s]+/gu, ' ').trim();
  const chars = Array.from(plain);
  if (chars.length <= MAX_TITLE_CHARS) return plain;
  const cut = chars.slice(0, MAX_TITLE_CHARS - 1).join('');
  const space = cut.lastIndexOf(' ');
  return `${(space >= MAX_TITLE_CHARS / 2 ? cut.slice(0, space) : cut).trimEnd()}…`;
}

// The line said before an event: a titled one with the title cut short, or an
// untitled one when the event has no title worth saying.
export function calendarLine(title, pick) {
  const short = shortTitle(title);
  if (short === '') return pick(CALENDAR_LINES.untitled);
  return pick(CALENDAR_LINES.titled).replace('{title}', () => short);
}
