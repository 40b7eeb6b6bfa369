// The rules of Pemi's unprompted nudges: how far apart they come and when
// one may be spoken.

const MINUTE = 60000;

// Nudges come 42 to 82 minutes apart.
export const REMIND_MIN = 42 * MINUTE;
export const REMIND_JITTER = 40 * MINUTE;
// Quiet hours, local time: from 22:00 up to 07:00.
export const QUIET_FROM_HOUR = 22;
export const QUIET_UNTIL_HOUR = 7;
export const PAUSE_DEFAULT_MIN = 90;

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
