// In the pet an open chat folds itself away after a quiet minute, but never
// while a reply is on its way: a countdown that runs out then waits, and a
// fresh one starts once the reply is in.

import { PET } from './modes.js';
import { pending } from './chat-state.js';

const AUTO_HIDE_MS = 60000;

let chatHideT = null;
// The countdown ran out while a reply was pending.
let hideMissed = false;
// Folds the chat away; wired in at start, since the chat's opening and
// closing is what schedules this countdown.
let fold = () => {};

export function foldChatWith(close) {
  fold = close;
}

export function scheduleChatAutoHide(open) {
  clearTimeout(chatHideT);
  chatHideT = null;
  hideMissed = false;
  if (!open || !PET) return;
  chatHideT = setTimeout(() => {
    chatHideT = null;
    if (pending) hideMissed = true;
    else fold();
  }, AUTO_HIDE_MS);
}

// Called once a reply is in, with whether the chat is still open.
export function restartMissedHide(open) {
  if (!hideMissed) return;
  hideMissed = false;
  if (open) scheduleChatAutoHide(true);
}
