// The calendar door: the events fed in, kept soonest first so the next one
// moves on when one starts, and a short line five minutes before each timed
// event. Titles live only here, in memory: never stored, never sent.

import { say } from './bubble.js';
import { grin } from './face.js';
import { nudgeAllowedNow } from './nudge-gate.js';
import { pick } from '../lib/lines.js';
import {
  upcomingEvents, stillAhead, dueNudge, nextWake, nudgeKey, calendarLine,
} from '../lib/calendar-rules.js';

const NUDGE_GRIN_MS = 1000;
// A wake is never further off than this, so a wall clock that jumped (a
// suspend, a changed time) is caught up with soon.
const LONGEST_WAIT_MS = 10 * 60000;

// The events still ahead, soonest first ({ event, at, allDay }).
export let calendarAhead = [];
// The soonest of them, as it was fed in, or null.
export let nextEvent = null;
// The events whose line has been said (their nudge keys).
export let calendarNudged = new Set();

let wakeTimer = null;

export function feedCalendar(events) {
  calendarAhead = upcomingEvents(events, Date.now());
  lookAtCalendar();
}

function lookAtCalendar() {
  const now = Date.now();
  calendarAhead = stillAhead(calendarAhead, now);
  nextEvent = calendarAhead[0]?.event ?? null;
  const keys = new Set(calendarAhead.map(nudgeKey));
  calendarNudged = new Set([...calendarNudged].filter((key) => keys.has(key)));

  const due = dueNudge(calendarAhead, now, calendarNudged);
  if (due && nudgeAllowedNow()) {
    calendarNudged.add(nudgeKey(due));
    say(calendarLine(due.event.title, pick));
    grin(NUDGE_GRIN_MS);
  }

  clearTimeout(wakeTimer);
  wakeTimer = null;
  const wake = nextWake(calendarAhead, now, calendarNudged);
  if (wake !== null) wakeTimer = setTimeout(lookAtCalendar, Math.min(wake - now, LONGEST_WAIT_MS));
}
