// Pinning Pemi in place: while pinned, dragging, throwing, tucking and the
// stroll leave the window alone, while Pemi still breathes, speaks and can be
// poked. Sizing, the chat-size swap and the start placement still move it.

import { frozen, storeFrozen } from './window-cache.js';
import { cancelWindowMotion } from './window-motion.js';
import { resetPatrol } from './patrol.js';
import { bump } from './activity.js';
import { grin } from './face.js';
import { say } from './bubble.js';

const PINNED = 'Pinned — I\'ll stay right here. Double-click to set me free.';
const FREED = 'Free to roam again. Double-click to pin me down.';

// The stage shows the pin as its class `pinned`.
export function showPin() {
  document.getElementById('stage').classList.toggle('pinned', frozen);
}

export function setFrozen(on) {
  storeFrozen(on);
  if (frozen) {
    cancelWindowMotion();
    // A later stroll starts from wherever the window then is.
    resetPatrol();
  }
  // The idle stroll waits its full delay again.
  bump();
  showPin();
  grin();
  say(frozen ? PINNED : FREED);
}

export function toggleFrozen() {
  setFrozen(!frozen);
}
