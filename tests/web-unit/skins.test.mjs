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
