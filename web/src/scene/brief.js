// The brief client: asks the maker's brief service for the read of the day, turns the
// answer into Pemi's lines and actions, and greets at start. A failed request never
// shows as an error: the badge says "offline" and the playful lines carry on.

import { S } from './state.js';
import { say } from './bubble.js';
import { bump } from './activity.js';
import { celebrate, offerActionSoon } from './poke.js';
import { LINES, pick } from '../lib/lines.js';
import {
  requestBody, buildLines, greetingPrefix, nonEmpty, actionsOf, sourceBadge, deviceShownName,
} from '../lib/brief-lines.js';

const DEBOUNCE_MS = 550;
const GREET_FALLBACK_MS = 4000;

let fetchTimer = null;

export function initBrief() {
  S.fedMetrics ??= {};
  S.brief = null;
  S.briefLines = [];
  S.briefIdx = 0;
  S.actions = [];
  S.fetching = false;
  S.greeted = false;
  S.offeredAction = false;
}

function setThink(v) {
  if (S.face) S.face.thinkT = v;
}

// At most one request is in flight; a call meanwhile is dropped, not queued.
export async function fetchBrief(reason) {
  if (S.fetching) return;
  S.fetching = true;
  setThink(1);
  bump();
  try {
    const res = await fetch(S.API, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: requestBody(S.WEARABLE, S.recovery, S.fedMetrics),
    });
    if (!res.ok) throw new Error('brief status ' + res.status);
    applyBrief(await res.json(), reason);
  } catch {
    S.brief = null;
    S.briefLines = [];
    setSrc();
  } finally {
    S.fetching = false;
    setThink(0);
  }
}

function applyBrief(b, reason) {
  S.brief = b;
  S.briefLines = buildLines(b);
  S.briefIdx = 0;
  setSrc(b.source);
  S.actions = actionsOf(b);
  S.offeredAction = false;
  if (reason !== 'load') return;
  S.greeted = true;
  say(greetingPrefix(b.greeting) + (nonEmpty(b.summary) ? b.summary : pick(LINES[S.moodKey])));
  celebrateIfQueued();
  offerActionSoon(0);
}

// The celebration's line replaces the greeting at once.
function celebrateIfQueued() {
  if (!S.celebrateOnGreet) return;
  S.celebrateOnGreet = false;
  celebrate();
}

export function scheduleFetch() {
  clearTimeout(fetchTimer);
  fetchTimer = setTimeout(() => fetchBrief('update'), DEBOUNCE_MS);
}

// Pemi greets even when the service is slow or unreachable.
export function armGreetFallback() {
  setTimeout(() => {
    if (S.greeted) return;
    S.greeted = true;
    say(pick(LINES.greet));
    celebrateIfQueued();
  }, GREET_FALLBACK_MS);
}

export function greetingOfBrief(b) {
  return greetingPrefix(b.greeting) + (nonEmpty(b.summary) ? b.summary : '');
}

export function setSrc(source) {
  const el = document.getElementById('chipSrc');
  if (!el) return;
  const badge = sourceBadge(source);
  el.textContent = badge.text;
  el.className = badge.live ? 'src on live' : 'src on';
}

export function setDevice(name) {
  const el = document.getElementById('chipLabel');
  if (!el) return;
  const shown = deviceShownName(name);
  const bold = document.createElement('b');
  bold.textContent = 'Pemi';
  el.replaceChildren(bold, document.createTextNode(shown ? ' · reading your ' + shown : ' · companion'));
}
