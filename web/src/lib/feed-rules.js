// The rules of the feed door, the gestures and Pemi's unprompted nudges.

import { FED_METRICS } from './brief-lines.js';

const MINUTE = 60000;

// Nudges come 42 to 82 minutes apart.
export const REMIND_MIN = 42 * MINUTE;
export const REMIND_JITTER = 40 * MINUTE;
// Quiet hours, local time: from 22:00 up to 07:00.
export const QUIET_FROM_HOUR = 22;
export const QUIET_UNTIL_HOUR = 7;
export const PAUSE_DEFAULT_MIN = 90;
export const PEACE_PAUSE_MIN = 120;

export const PEACE_LINE = 'Nudges paused — I\'ll stay quiet a bit.';

// What each hand gesture sets off; any other name sets off nothing.
const GESTURES = new Map([
  ['wave', 'sayHi'],
  ['thumbsup', 'celebrate'],
  ['peace', 'pause'],
]);

export const GESTURE_NAMES = [...GESTURES.keys()];

export function gestureReaction(name) {
  return GESTURES.get(name) ?? null;
}

export function reminderDelay(random = Math.random) {
  return REMIND_MIN + random() * REMIND_JITTER;
}

export function isQuietHour(hour) {
  return hour >= QUIET_FROM_HOUR || hour < QUIET_UNTIL_HOUR;
}

// When a pause started at `now` ends, on the same clock: `mins` minutes when
// that is a number above 0, else the default 90.
export function pauseEnd(now, mins) {
  const minutes = typeof mins === 'number' && mins > 0 ? mins : PAUSE_DEFAULT_MIN;
  return now + minutes * MINUTE;
}

// A nudge is spoken only in pet mode, outside quiet hours and the pause, with
// no drag going on, no line still up, the page visible and the desktop not
// asking for quiet ("do not disturb"). Only unprompted lines wait for these.
export function nudgeAllowed(s) {
  return (
    s.pet &&
    !isQuietHour(s.hour) &&
    s.now > s.pausedUntil &&
    !s.dragging &&
    s.now > s.bubbleUntil &&
    !s.hidden &&
    !s.doNotDisturb
  );
}

const isRecord = (v) => typeof v === 'object' && v !== null && !Array.isArray(v);

// What a fed record hands in: its metrics (only those that are numbers, in the
// brief's order), its source (a non-empty text, else null) and its recovery (a
// number, else null). Null when `m` is not a record at all.
export function readFeed(m) {
  if (!isRecord(m)) return null;
  const metrics = {};
  for (const name of FED_METRICS) if (Number.isFinite(m[name])) metrics[name] = m[name];
  return {
    metrics,
    source: typeof m.source === 'string' && m.source !== '' ? m.source : null,
    recovery: Number.isFinite(m.recovery) ? m.recovery : null,
  };
}
