import { test } from 'node:test';
import assert from 'node:assert/strict';
import { orbName } from '../../web/src/lib/orb-name.js';

test("the orb's name says who it is, its mood and, once known, the recovery", () => {
  const rows = [
    ['steady', 78, 'Pemi, steady, recovery 78'],
    ['low', 30, 'Pemi, low, recovery 30'],
    ['rested', 100, 'Pemi, rested, recovery 100'],
    ['steady', 61.6, 'Pemi, steady, recovery 62'],
    ['steady', null, 'Pemi, steady'],
    ['steady', NaN, 'Pemi, steady'],
    ['', 50, 'Pemi, recovery 50'],
    [undefined, undefined, 'Pemi'],
  ];
  for (const [mood, rec, want] of rows) assert.equal(orbName(mood, rec), want, `${mood} ${rec}`);
});
