import { test } from 'node:test';
import assert from 'node:assert/strict';
import { skinNameFor, nextSkinName, SKINS, SKIN_ORDER } from '../../web/src/lib/skins.js';

test('skin names outside the table fall back to orb; cycling wraps', () => {
  const cases = [
    ['orb', 'orb', 'fuzzy'],
    ['fuzzy', 'fuzzy', 'jelly'],
    ['jelly', 'jelly', 'orb'],
    ['neon', 'orb', 'fuzzy'],
    ['toString', 'orb', 'fuzzy'],
    [null, 'orb', 'fuzzy'],
    [42, 'orb', 'fuzzy'],
  ];
  for (const [name, applied, next] of cases) {
    assert.deepEqual([skinNameFor(name), nextSkinName(name)], [applied, next], String(name));
  }
  assert.deepEqual(Object.keys(SKINS).sort(), [...SKIN_ORDER].sort());
});

test('the skin table, value by value', () => {
  const rows = {
    // disp, freq, fuzz, glass, squash, wobble, morph
    orb: [0.022, 1.0, 0.0, 0.0, 1.0, 1.0, 0.55],
    fuzzy: [0.07, 2.2, 0.9, 0.0, 1.05, 1.7, 0.85],
    jelly: [0.03, 1.1, 0.0, 0.8, 1.7, 1.2, 1.8],
  };
  const fields = ['disp', 'freq', 'fuzz', 'glass', 'squash', 'wobble', 'morph'];
  for (const [name, values] of Object.entries(rows)) {
    assert.deepEqual(SKINS[name], Object.fromEntries(fields.map((f, i) => [f, values[i]])), name);
  }
  assert.deepEqual(SKIN_ORDER, ['orb', 'fuzzy', 'jelly']);
});
