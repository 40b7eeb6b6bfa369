import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  requestBody, buildLines, greetingPrefix, actionsOf, ringItem, actionNoun, actionConfirmation, offerLine,
  sourceBadge, deviceShownName,
} from '../../web/src/lib/brief-lines.js';

test('request body keeps its member order and skips absent or non-number metrics', () => {
  assert.equal(JSON.stringify(requestBody('whoop', 78, {})), '{"wearable":"whoop","metrics":{"recovery":78}}');
  assert.equal(JSON.stringify(requestBody('oura', 61, { readiness: 70, rhr: '52', sleep: 7.5, hrv: 44, bogus: 1 })),
    '{"wearable":"oura","metrics":{"recovery":61,"sleep":7.5,"hrv":44,"readiness":70}}');
});

test('lines: summary, recommendation, reassurance, then non-empty observations', () => {
  const full = { summary: 'S', recommendation: 'R', reassurance: 'A', observations: ['o1', '', 7, 'o2'] };
  assert.deepEqual(buildLines(full), ['S', 'What I\'d do — R', 'Don\'t sweat — A', 'o1', 'o2']);
  assert.deepEqual(buildLines({ summary: '', recommendation: 'R', observations: 'not a list' }), ['What I\'d do — R']);
  assert.deepEqual(buildLines({}), []);
});

test('greeting prefix strips up to the first ASCII word character', () => {
  const rows = [
    ['🌿 Morning, Sam', 'Morning, Sam — '],
    ['Élan, friend ', 'lan, friend — '],
    ['  ...42 and rising', '42 and rising — '],
    ['_under here', '_under here — '],
    ['', ''],
    [undefined, ''],
  ];
  for (const [g, want] of rows) assert.equal(greetingPrefix(g), want, String(g));
});

test('the poke ring walks lines then actions', () => {
  const walk = Array.from({ length: 7 }, (_, i) => ringItem(i, 3, 2)).map((x) => x.kind[0] + x.index);
  assert.deepEqual(walk, ['l0', 'l1', 'l2', 'a0', 'a1', 'l0', 'l1']);
  assert.deepEqual(ringItem(5, 5, 1), { kind: 'action', index: 0 });
});

test('action vocabulary, offer line and actions list', () => {
  const rows = [
    ['draft_checkin', 'check-in', 'Check-in drafted. Paste it to your squad. ✅'],
    ['plan_today', 'plan for today', 'Today\'s plan\'s ready. Drop it where you train. ✅'],
    ['frame_stake', 'stake line', 'Stake line\'s written. Set it in Vantles when you want. ✅'],
    ['toString', 'note', 'Ready for you. ✅'],
    ['mystery', 'note', 'Ready for you. ✅'],
  ];
  for (const [kind, noun, done] of rows) {
    assert.equal(actionNoun({ kind }), noun, kind);
    assert.equal(actionConfirmation({ kind }), done, kind);
  }
  assert.equal(offerLine({ kind: 'plan_today' }), 'I drafted your plan for today — poke me to grab it. 📋');
  assert.deepEqual([{ actions: [{ kind: 'x' }] }, { actions: { kind: 'x' } }, {}].map((b) => actionsOf(b).length), [1, 0, 0]);
});

test('source badge and device names', () => {
  assert.deepEqual(['fireworks', 'mock', 'other', undefined].map(sourceBadge).map((b) => b.text + (b.live ? '*' : '')),
    ['live read*', 'demo read', 'offline', 'offline']);
  const names = ['whoop', 'Apple Health', 'apple', 'MANUAL', 'demo', 'Polar', '', null];
  assert.deepEqual(names.map(deviceShownName), ['Whoop', 'Apple Health', 'Apple Health', 'your number', '', 'Polar', '', '']);
});
