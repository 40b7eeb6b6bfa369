import { test } from 'node:test';
import assert from 'node:assert/strict';
import { petWidth, petHeight, storedPetWidth } from '../../web/src/lib/pet-size.js';

test('pet sizes are aspect-locked and clamped to 96–640 wide', () => {
  const rows = [[50, 96, 112], [1000, 640, 747], [200.5, 201, 235], [360, 360, 420], [360 + 3 * 24, 432, 504], ['x', 360, 420]];
  for (const [asked, w, h] of rows) assert.deepEqual([petWidth(asked), petHeight(petWidth(asked))], [w, h], String(asked));
});

test('a stored width counts from 96 up, brought into range', () => {
  const rows = [[null, 360], [95.9, 360], [96, 96], [120, 120], [5000, 640], ['200', 360], [true, 360]];
  for (const [stored, w] of rows) assert.equal(storedPetWidth(stored), w, String(stored));
});
