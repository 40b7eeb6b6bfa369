// Stored settings that were damaged (broken JSON, the wrong type, out of
// range): every key is read as its default, clamped or taken as it is, without
// an error. (5 MiB values and a full storage: storage-size.test.mjs.)

import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, readStorage, shutdown } from './lib/harness.mjs';
import { K, KEYS, DEFAULTS, reads } from './lib/stored-reads.mjs';

after(shutdown);

// Keys the page writes again at boot with what it read.
const REWRITTEN = ['skin', 'theme', 'focus', 'rec', 'prevRec'].map(K);
const rewritten = (stored) => Object.fromEntries(REWRITTEN.map((k) => [k, stored[k]]));

test('every key damaged in every way is read as its default, clamped or as it is', async () => {
  const every = (value) => Object.fromEntries(KEYS.map((k) => [k, value]));
  const rows = [
    // case, stored values, what is read (beside the defaults), what boot writes back
    ['broken JSON', every({ raw: '{"skin": ' }), {}, { rec: '78' }],
    ['the wrong types', {
      [K('skin')]: 5, [K('theme')]: ['jade'], [K('focus')]: { focus: 'motion' }, [K('lappace')]: true,
      [K('opacity')]: '0.5', [K('rec')]: '90', [K('prevRec')]: '10', [K('frozen')]: 'true', [K('size')]: '500',
      [K('teachchat')]: { 0: { role: 'user', content: 'a list in disguise' } }, [K('teachopen')]: '0',
      [K('chatlocal')]: 'no',
    }, { onDevice: true }, { rec: '78' }],
    ['above the range', {
      [K('skin')]: 'spiky', [K('theme')]: 'neon', [K('focus')]: 'Motion', [K('lappace')]: 'HOUR', [K('opacity')]: 1.5,
      [K('rec')]: 250, [K('prevRec')]: -50, [K('frozen')]: 1, [K('size')]: 5000,
      [K('teachchat')]: [null, 5, 'text', { role: 7, content: { a: 1 } }, { role: 'user', content: 'hi' }],
      [K('teachopen')]: 2, [K('chatlocal')]: null,
    }, { recovery: 100, celebrates: true, petW: 640, history: 5 }, { rec: '100' }],
    ['below the range, or beyond any number', {
      [K('opacity')]: 0.1, [K('rec')]: -20, [K('prevRec')]: { raw: '-1e999' }, [K('size')]: 50,
      [K('teachopen')]: -1,
    }, { recovery: 0 }, { rec: '0' }],
  ];
  for (const [name, storage, read, back] of rows) {
    const { page, errors, close } = await openPage({ storage, clock: 'paused' });
    try {
      await page.waitForFunction(() => window.Pemi && document.querySelector('#tfeed .tmsg'));
      assert.deepEqual(await reads(page), { ...DEFAULTS, ...read }, name);
      const rec = back.rec;
      assert.deepEqual(rewritten(await readStorage(page)), {
        [K('skin')]: '"orb"', [K('theme')]: '"jade"', [K('focus')]: '"recovery"', [K('rec')]: rec, [K('prevRec')]: rec,
      }, name);
      assert.deepEqual(errors, [], name);
    } finally {
      await close();
    }
  }
});
