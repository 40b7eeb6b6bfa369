// The nudge gate: whether an unprompted line may be said now (the ambient
// reminders and the calendar's), and the pause that mutes them together with
// the stroll.

import { PET } from './modes.js';
import { bubbleUntil } from './bubble.js';
import { dragging, winDragging } from './drag.js';
import { doNotDisturb } from './desktop-state.js';
import { pauseEnd, nudgeAllowed } from '../lib/nudge-rules.js';

// Nudges and the stroll are muted until this time on the page's monotonic clock.
export let nudgesPausedUntil = 0;

export function pauseNudges(mins) {
  nudgesPausedUntil = pauseEnd(performance.now(), mins);
}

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
