// The brief service's answer turned into Pemi's words, and the request that asks for it.

export const FED_METRICS = ['sleep', 'hrv', 'strain', 'steps', 'rhr', 'readiness'];

export function requestBody(wearable, recovery, fedMetrics) {
  const metrics = { recovery };
  for (const k of FED_METRICS) if (typeof fedMetrics?.[k] === 'number') metrics[k] = fedMetrics[k];
  return { wearable, metrics };
}

export const nonEmpty = (s) => typeof s === 'string' && s !== '';

export function buildLines(b) {
  const lines = [];
  if (nonEmpty(b.summary)) lines.push(b.summary);
  if (nonEmpty(b.recommendation)) lines.push('What I\'d do — ' + b.recommendation);
  if (nonEmpty(b.reassurance)) lines.push('Don\'t sweat — ' + b.reassurance);
  if (Array.isArray(b.observations)) for (const o of b.observations) if (nonEmpty(o)) lines.push(o);
  return lines;
}

// Leading emoji, punctuation and spaces go; only ASCII letters, digits and underscore stop
// the stripping (so an accented first letter goes too).
export function greetingPrefix(greeting) {
  if (!nonEmpty(greeting)) return '';
  return greeting.replace(/^\W+/, '').trim() + ' — ';
}

export function actionsOf(b) {
  return Array.isArray(b.actions) ? b.actions : [];
}

// Pokes walk the lines first, then the actions, then start over.
export function ringItem(idx, lineCount, actionCount) {
  const i = idx % (lineCount + actionCount);
  return i < lineCount ? { kind: 'line', index: i } : { kind: 'action', index: i - lineCount };
}

const ACTIONS = {
  draft_checkin: { noun: 'check-in', done: 'Check-in drafted. Paste it to your squad. ✅' },
  plan_today: { noun: 'plan for today', done: 'Today\'s plan\'s ready. Drop it where you train. ✅' },
  frame_stake: { noun: 'stake line', done: 'Stake line\'s written. Set it in Vantles when you want. ✅' },
};
const OTHER_ACTION = { noun: 'note', done: 'Ready for you. ✅' };

const actionEntry = (a) => (a && Object.prototype.hasOwnProperty.call(ACTIONS, a.kind) ? ACTIONS[a.kind] : OTHER_ACTION);
export const actionNoun = (a) => actionEntry(a).noun;
export const actionConfirmation = (a) => actionEntry(a).done;

export function offerLine(a) {
  return 'I drafted your ' + actionNoun(a) + ' — poke me to grab it. 📋';
}

export function sourceBadge(source) {
  if (source === 'fireworks') return { text: 'live read', live: true };
  if (source === 'mock') return { text: 'demo read', live: false };
  return { text: 'offline', live: false };
}

export const DEVICE_NAMES = {
  whoop: 'Whoop',
  oura: 'Oura',
  apple: 'Apple Health',
  'apple health': 'Apple Health',
  garmin: 'Garmin',
  fitbit: 'Fitbit',
  manual: 'your number',
  demo: '',
};

// The name shown after "reading your", or '' for the plain companion label.
export function deviceShownName(name) {
  if (!nonEmpty(name)) return '';
  const key = name.toLowerCase();
  return Object.prototype.hasOwnProperty.call(DEVICE_NAMES, key) ? DEVICE_NAMES[key] : name;
}
