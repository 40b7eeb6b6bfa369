// The feed door: outside data and gestures coming in through window.Pemi, and
// Pemi's rare unprompted nudges, which a pause mutes together with the stroll.
// The calendar's door is calendar.js.

import { PET } from './modes.js';
import { recovery, setRecovery } from './mood.js';
import { say, bubbleUntil } from './bubble.js';
import { grin } from './face.js';
import { dragging, winDragging } from './drag.js';
import { scheduleFetch, useWearableData } from './brief.js';
import { setDevice } from './chip.js';
import { doNotDisturb } from './desktop-state.js';
import { celebrate, sayHi } from './reactions.js';
import { LINES, pick, synthLine } from '../lib/lines.js';
import {
  PEACE_LINE, PEACE_PAUSE_MIN, gestureReaction, reminderDelay, pauseEnd, nudgeAllowed, readFeed,
} from '../lib/feed-rules.js';

const NUDGE_GRIN_MS = 1000;

// Nudges and the stroll are muted until this time on the page's monotonic clock.
export let nudgesPausedUntil = 0;

// Wearable data: one spoken read when it carries a recovery, and a refreshed
// brief either way. Anything that is not a record changes nothing.
export function feed(m) {
  const fed = readFeed(m);
  if (!fed) return;
  useWearableData(fed.source, fed.metrics);
  if (fed.source) setDevice(fed.source);
  if (fed.recovery !== null) {
    setRecovery(fed.recovery);
    say(synthLine(recovery));
  }
  scheduleFetch();
}

export function pauseNudges(mins) {
  nudgesPausedUntil = pauseEnd(performance.now(), mins);
}

// Asked for, so spoken whatever the mode, the hour or the pause.
export function remindNow() {
  say(pick(LINES.remind));
}

const GESTURE_REACTIONS = {
  sayHi,
  celebrate,
  pause() {
    pauseNudges(PEACE_PAUSE_MIN);
    say(PEACE_LINE);
    grin();
  },
};

export function onGesture(name) {
  const reaction = gestureReaction(name);
  if (reaction) GESTURE_REACTIONS[reaction]();
}

// Whether an unprompted line may be said now (the ambient nudges and the
// calendar's).
export function nudgeAllowedNow() {
  const now = performance.now();
  return nudgeAllowed({
    pet: PET,
    hour: new Date().getHours(),
    now,
    pausedUntil: nudgesPausedUntil,
    dragging: dragging || winDragging,
    bubbleUntil,
    hidden: document.visibilityState === 'hidden',
    doNotDisturb,
  });
}

// One pending timer at a time, for the life of the page. A chance that finds
// Pemi muted is not made up: the next comes 42 to 82 minutes later.
export function scheduleReminder() {
  setTimeout(() => {
    if (nudgeAllowedNow()) {
      say(pick(LINES.remind));
      grin(NUDGE_GRIN_MS);
    }
    scheduleReminder();
  }, reminderDelay());
}
