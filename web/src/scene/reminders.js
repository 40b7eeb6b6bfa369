// Pemi's rare unprompted reminders, and the one asked for.

import { say } from './bubble.js';
import { grin } from './face.js';
import { nudgeAllowedNow } from './nudge-gate.js';
import { LINES, pick } from '../lib/lines.js';
import { reminderDelay } from '../lib/nudge-rules.js';

const NUDGE_GRIN_MS = 1000;

// Asked for, so spoken whatever the mode, the hour or the pause.
export function remindNow() {
  say(pick(LINES.remind));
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
