// The poke: a squash, a flash, a hop and a grin, then the next line of the
// brief or the next action's draft handed over through the clipboard.

import { kickPoke } from './impulses.js';
import { grin } from './face.js';
import { bump } from './activity.js';
import { say } from './bubble.js';
import { nextRingItem } from './brief.js';
import { copyToClipboard } from './clipboard.js';
import { LINES, pick } from '../lib/lines.js';
import { actionConfirmation } from '../lib/brief-lines.js';

export function triggerPoke() {
  kickPoke();
  grin();
  bump();
  speak();
}

export function speak() {
  const item = nextRingItem();
  if (item === null) say(pick(LINES.poke));
  else if (item.kind === 'line') say(item.text);
  else doAction(item.action);
}

// The confirmation is said whether or not the copy worked.
export function doAction(a) {
  if (!a || !a.draft) {
    say(pick(LINES.poke));
    return;
  }
  copyToClipboard(String(a.draft));
  grin();
  say(actionConfirmation(a));
}
