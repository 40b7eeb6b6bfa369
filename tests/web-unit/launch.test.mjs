import { test } from 'node:test';
import assert from 'node:assert/strict';
import { startRecovery, jumpCelebrates } from '../../web/src/lib/launch.js';

test('the recovery a launch starts from', () => {
  const rows = [[null, 78], [85, 85], [0, 0], [100, 100], ['85', 78], [NaN, 78], [{}, 78], [true, 78]];
  for (const [stored, want] of rows) assert.equal(startRecovery(stored), want, JSON.stringify(stored));
});

test('a rise of 12 or more since the previous start celebrates', () => {
  const rows = [
    // startRec, prevStart, celebrates
    [85, 70, true], [82, 70, true], [81, 70, false], [70, 85, false], [78, 78, false],
    [78, null, false], [90, '70', false], [12, 0, true],
  ];
  for (const [start, prev, want] of rows) assert.equal(jumpCelebrates(start, prev), want, `${prev} -> ${start}`);
});
