import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readWearableRecord } from '../../web/src/lib/wearable-record.js';

test('a fed record hands in number metrics in order, a non-empty source and a number recovery', () => {
  assert.deepEqual(readWearableRecord({ recovery: 90, source: 'Oura', hrv: 55, mood: 'great' }),
    { metrics: { hrv: 55 }, source: 'Oura', recovery: 90 });
  const all = readWearableRecord({ readiness: 1, rhr: 2, steps: 3, strain: 4, hrv: 5, sleep: 6 });
  assert.deepEqual(Object.keys(all.metrics), ['sleep', 'hrv', 'strain', 'steps', 'rhr', 'readiness']);
  assert.deepEqual(readWearableRecord({ hrv: '55', sleep: NaN, steps: Infinity, recovery: '90', source: '' }),
    { metrics: {}, source: null, recovery: null });
  assert.deepEqual(readWearableRecord({}), { metrics: {}, source: null, recovery: null });
  for (const nothing of [undefined, null, 'recovery 90', 90, [], [{ recovery: 90 }]]) {
    assert.equal(readWearableRecord(nothing), null, JSON.stringify(nothing));
  }
});
