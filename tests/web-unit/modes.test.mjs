import { test } from 'node:test';
import assert from 'node:assert/strict';
import { computeModes } from '../../web/src/lib/modes.js';

test('pet mode and shell detection', () => {
  const bridge = { window: {}, invoke() {} };
  const rows = [
    // globals, search, inShell, PET
    [{}, '', false, false],
    [{}, '?pet', false, true],
    [{}, '?pet=0', false, true],
    [{}, '?pet=false', false, true],
    [{}, '?x=1&pet=', false, true],
    [{}, '?petx=1', false, false],
    [{}, '?Pet', false, false],
    [{ __PEMI__: bridge }, '', true, true],
    [{ __PEMI_INTERNALS__: { call() {} } }, '', true, true],
    [{ __PEMI__: null, __PEMI_INTERNALS__: undefined }, '', false, false],
    [null, '?pet', false, true],
  ];
  for (const [globals, search, inShell, PET] of rows) {
    const m = computeModes({ globals, search, reducedMotion: false });
    assert.deepEqual([m.inShell, m.PET], [inShell, PET], `${JSON.stringify(globals)} ${search}`);
  }
});

test('reduced motion and the query parameters pass through', () => {
  const m = computeModes({ globals: {}, search: '?pet=0&skin=jelly', reducedMotion: true });
  assert.equal(m.RM, true);
  assert.equal(m.QS.get('pet'), '0');
  assert.equal(m.QS.get('skin'), 'jelly');
  assert.equal(computeModes({ globals: {}, search: '', reducedMotion: undefined }).RM, false);
});
