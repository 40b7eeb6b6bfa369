// The brief client: asks the maker's brief service for the read of the day and
// keeps the answer as Pemi's ring of lines and done-for-you actions. A failed
// request never shows as an error: the badge says "offline" and the playful
// lines carry on.

import { SERVICE_ORIGIN } from '../config.js';
import { requestJson, TIME_LIMIT_MS } from '../net.js';
import { setThinking } from './face.js';
import { setSrc } from './chip.js';
import { bump } from './activity.js';
import { recovery } from './mood.js';
import { serviceEndpoint } from '../lib/endpoint.js';
import { requestBody, buildLines, actionsOf, ringItem } from '../lib/brief-lines.js';

const BRIEF_PATH = '/api/ask-pemi';
const DEBOUNCE_MS = 550;

export let API = '';
// The wearable name sent with every request, and the extra metrics fed in.
export let WEARABLE = 'whoop';
export let fedMetrics = {};
// The last good brief, its spoken lines and actions, and the poke counter
// into the ring they make.
export let brief = null;
export let briefLines = [];
export let briefIdx = 0;
export let actions = [];
// A request is in flight; the frame loop counts it as animating.
export let fetching = false;
// The one proactive offer of an action is used up.
export let offeredAction = false;

let fetchTimer = null;

export function initBrief() {
  API = serviceEndpoint(BRIEF_PATH, window.location, SERVICE_ORIGIN);
  WEARABLE = 'whoop';
}

// At most one request is in flight; a call meanwhile is dropped, not queued.
// Resolves with the new brief, or null when the request failed or was dropped.
export async function fetchBrief() {
  if (fetching) return null;
  fetching = true;
  setThinking(true);
  bump();
  try {
    const res = await requestJson(API, {
      method: 'POST',
      body: requestBody(WEARABLE, recovery, fedMetrics),
      timeLimitMs: TIME_LIMIT_MS.brief,
      credentials: 'same-origin',
    });
    if (!res.ok || !res.isJson) throw new Error('brief status ' + res.status);
    const b = res.json;
    applyBrief(b);
    return b;
  } catch {
    brief = null;
    briefLines = [];
    setSrc();
    return null;
  } finally {
    fetching = false;
    setThinking(false);
  }
}

function applyBrief(b) {
  brief = b;
  briefLines = buildLines(b);
  briefIdx = 0;
  setSrc(b.source);
  actions = actionsOf(b);
  offeredAction = false;
}

// Wearable data fed in: its metrics replace the last ones entirely; a source,
// when there is one, names the wearable from now on.
export function useWearableData(source, metrics) {
  fedMetrics = metrics;
  if (source) WEARABLE = source.toLowerCase();
}

export function scheduleFetch() {
  clearTimeout(fetchTimer);
  fetchTimer = setTimeout(fetchBrief, DEBOUNCE_MS);
}

// The next item of the ring, lines first, then actions, round and round; null
// when there is nothing to read. Taking one uses up the proactive offer.
export function nextRingItem() {
  const total = briefLines.length + actions.length;
  if (total === 0) return null;
  offeredAction = true;
  const item = ringItem(briefIdx, briefLines.length, actions.length);
  briefIdx += 1;
  return item.kind === 'line'
    ? { kind: 'line', text: briefLines[item.index] }
    : { kind: 'action', action: actions[item.index] };
}

export function markOffered() {
  offeredAction = true;
}
