import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createStorage, KEYS, KEY_PREFIX } from '../../web/src/lib/storage.js';

// A Storage-like object over a Map, with switchable failure modes.
function fakeStorage(entries = {}, { readThrows = false, writeThrows = false } = {}) {
  const map = new Map(Object.entries(entries));
  return {
    map,
    getItem(k) {
      if (readThrows) throw new Error('SecurityError');
      return map.has(k) ? map.get(k) : null;
    },
    setItem(k, v) {
      if (writeThrows) throw new Error('QuotaExceededError');
      map.set(k, String(v));
    },
  };
}

test('get parses JSON and gives null for anything unreadable', () => {
  const store = fakeStorage({
    num: '85', str: '"jelly"', bool: 'true', list: '[{"role":"user","content":"hi"}]', nul: 'null',
    broken: '{"rec": 8', empty: '', bare: 'orb',
  });
  const LS = createStorage(() => store);
  const rows = [
    ['num', 85], ['str', 'jelly'], ['bool', true], ['list', [{ role: 'user', content: 'hi' }]], ['nul', null],
    ['broken', null], ['empty', null], ['bare', null], ['absent', null],
  ];
  for (const [key, want] of rows) assert.deepEqual(LS.get(key), want, key);
});

test('a throwing storage reads as absent and drops writes silently', () => {
  const cases = [
    ['getter throws (storage disabled)', () => { throw new Error('SecurityError'); }],
    ['getter gives null', () => null],
    ['getItem/setItem throw', () => fakeStorage({ k: '1' }, { readThrows: true, writeThrows: true })],
  ];
  for (const [name, getter] of cases) {
    const LS = createStorage(getter);
    assert.equal(LS.get('k'), null, name);
    assert.doesNotThrow(() => LS.set('k', 5), name);
  }
});

test('set stores JSON text; a failed write leaves the old value', () => {
  const store = fakeStorage();
  const LS = createStorage(() => store);
  LS.set(KEYS.rec, 85);
  LS.set(KEYS.skin, 'fuzzy');
  LS.set(KEYS.frozen, true);
  assert.deepEqual(Object.fromEntries(store.map), {
    'talvek:pet:rec': '85', 'talvek:pet:skin': '"fuzzy"', 'talvek:pet:frozen': 'true',
  });
  const full = fakeStorage({ [KEYS.rec]: '70' }, { writeThrows: true });
  createStorage(() => full).set(KEYS.rec, 85);
  assert.equal(full.map.get(KEYS.rec), '70');
});

test('the key table: every key is prefixed and unique', () => {
  const keys = Object.values(KEYS);
  assert.equal(keys.length, 12);
  assert.equal(new Set(keys).size, keys.length);
  for (const k of keys) assert.match(k, new RegExp('^' + KEY_PREFIX + '[a-z][A-Za-z]*$'));
  assert.equal(KEYS.prevRec, 'talvek:pet:prevRec');
  assert.equal(KEYS.lapPace, 'talvek:pet:lappace');
});
