// The poke cycle: each poke speaks the next line of the brief or hands over the next
// action's draft through the clipboard. Also the celebration and the "say hi" greeting.

import { S } from './state.js';
import { say } from './bubble.js';
import { grin } from './face.js';
import { burst } from './particles.js';
import { bump } from './activity.js';
import { hideHint } from './pointer.js';
import { greetingOfBrief } from './brief.js';
import { LINES, pick } from '../lib/lines.js';
import { ringItem, actionConfirmation, offerLine } from '../lib/brief-lines.js';

const OFFER_AFTER_MS = 3600;
const OFFER_RETRIES = 3;

export function triggerPoke() {
  S.pokeVel += 5;
  S.pokeFlash = 1;
  S.hop = 1;
  grin();
  bump();
  speak();
}

// Lines first, then actions, round and round.
export function speak() {
  const lines = S.briefLines;
  const total = lines.length + S.actions.length;
  if (total === 0) {
    say(pick(LINES.poke));
    return;
  }
  S.offeredAction = true;
  const item = ringItem(S.briefIdx, lines.length, S.actions.length);
  S.briefIdx += 1;
  if (item.kind === 'line') say(lines[item.index]);
  else doAction(S.actions[item.index]);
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

export function copyToClipboard(text) {
  try {
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).catch(() => copyByCommand(text));
      return;
    }
  } catch {
    // fall through to the copy command
  }
  copyByCommand(text);
}

function copyByCommand(text) {
  try {
    const ta = document.createElement('textarea');
    ta.value = text;
    ta.readOnly = true;
    ta.style.position = 'fixed';
    ta.style.top = '-1000px';
    ta.style.opacity = '0';
    document.body.appendChild(ta);
    ta.focus();
    ta.select();
    document.execCommand('copy');
    ta.remove();
  } catch {
    // a failed copy stays silent
  }
}

// One unprompted offer of the first action after the greeting, waiting (up to three
// times) for a line that is still up; a poke first makes it unnecessary.
export function offerActionSoon(tries = 0) {
  if (S.offeredAction || S.actions.length === 0) return;
  setTimeout(() => {
    if (S.offeredAction || S.actions.length === 0) return;
    if (performance.now() < S.bubbleUntil && tries < OFFER_RETRIES) {
      offerActionSoon(tries + 1);
      return;
    }
    S.offeredAction = true;
    say(offerLine(S.actions[0]));
  }, OFFER_AFTER_MS);
}

export function celebrate() {
  S.party = 1;
  S.hop = 1;
  burst();
  grin(1300);
  bump();
  const useBrief = S.brief && S.moodKey === 'rested' && S.briefLines.length > 0;
  say(useBrief ? S.briefLines[0] : pick(LINES.up));
}

export function sayHi() {
  hideHint();
  say(S.brief ? greetingOfBrief(S.brief) : pick(LINES.greet));
  grin();
}
