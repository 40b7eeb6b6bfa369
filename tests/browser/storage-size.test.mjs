// Very large stored values, and a storage that is full: a 5 MiB value is read
// like any other value of its kind, and a full storage only loses the writes
// that did not fit, without an error.

import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, shutdown } from './lib/harness.mjs';
import { send, feedHolds } from './lib/chat-page.mjs';
import { K, MIB5, DEFAULTS, reads } from './lib/stored-reads.mjs';

after(shutdown);

// Every stored value; the filler's only by its length.
const storedNow = (page) => page.evaluate(() => Object.fromEntries(Object.keys(localStorage).map((k) => {
  const v = localStorage.getItem(k);
  return [k, k.startsWith('filler:') ? v.length : v];
})));

test('a 5 MiB value under any key is read like any other value of its kind', async () => {
  const rows = [
    // key, the value (a JSON text, a number of 2.6 million digits, which is beyond any number, a list
    // holding one long entry, broken JSON), what is read beside the defaults
    // One key per way of reading (each load takes a while with 5 MiB to read).
    [K('skin'), 'text', {}],
    [K('frozen'), 'text', {}],
    [K('rec'), 'digits', {}],
    [K('size'), 'digits', { petW: 640 }],
    [K('teachchat'), 'list', { history: 1 }],
    [K('teachchat'), 'broken', {}],
    [K('chatlocal'), 'text', { onDevice: true }],
  ];
  const { page, errors, close } = await openPage({ clock: 'paused' });
  try {
    for (const [key, kind, read] of rows) {
      const fits = await page.evaluate(([k, what, n]) => {
        const big = 'x'.repeat(n);
        const text = {
          text: () => JSON.stringify(big), digits: () => '1'.repeat(n),
          list: () => JSON.stringify([{ role: 'assistant', content: big }]), broken: () => '[' + big,
        }[what]();
        localStorage.clear();
        localStorage.setItem(k, text);
        return localStorage.getItem(k) === text;
      }, [key, kind, MIB5 - 64]);
      assert.equal(fits, true, `${key}: the value fits`);
      await page.reload({ waitUntil: 'load' });
      await page.waitForFunction(() => window.Pemi && document.querySelector('#tfeed .tmsg'));
      assert.deepEqual(await reads(page), { ...DEFAULTS, ...read }, `${key}: ${kind}`);
    }
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

test('with storage full, changes live on in the page, their writes are dropped and nothing stored is lost', async () => {
  const kept = [{ role: 'user', content: 'kept' }, { role: 'assistant', content: 'still here' }];
  const { page, errors, close } = await openPage({
    clock: 'paused',
    storage: { [K('skin')]: 'orb', [K('theme')]: 'jade', [K('rec')]: 5, [K('teachchat')]: kept },
  });
  try {
    await page.waitForFunction(() => window.Pemi && document.querySelector('#tfeed .tmsg'));
    const before = await storedNow(page);
    // Fill what is left, down to the last code unit that fits: from here on
    // every write that needs more room fails.
    const filled = await page.evaluate(() => {
      const fits = (key, value) => {
        try {
          localStorage.setItem(key, value);
          return true;
        } catch {
          return false;
        }
      };
      fits('filler:tail', '');
      let n = 0;
      for (let size = 1 << 22; size >= 1; size >>= 1) while (fits('filler:' + n, 'f'.repeat(size))) n += 1;
      let tail = '';
      while (fits('filler:tail', tail + 'f')) tail += 'f';
      return !fits('filler:tail', tail + 'f');
    });
    assert.equal(filled, true, 'storage is full');
    const full = await storedNow(page);

    await page.evaluate(() => {
      window.Pemi.applySkin('jelly');
      window.Pemi.applyTheme('amber');
      window.Pemi.setRecovery(30);
      window.Pemi.setFrozen(true);
    });
    await send(page, 'hello');
    await feedHolds(page, 5);
    await page.click('#teachMode');

    const look = await page.evaluate(() => window.Pemi.getLook());
    assert.deepEqual([look.skin, look.theme, look.recovery, look.frozen], ['jelly', 'amber', 30, true]);
    assert.deepEqual(await storedNow(page), full, 'every stored value as it was');
    assert.deepEqual(errors, []);

    await page.evaluate(() => {
      for (const key of Object.keys(localStorage)) if (key.startsWith('filler:')) localStorage.removeItem(key);
    });
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.Pemi && document.querySelector('#tfeed .tmsg'));
    const next = await reads(page);
    assert.deepEqual([next.skin, next.theme, next.recovery, next.frozen, next.history], ['orb', 'jade', 5, false, 2]);
    assert.equal((await storedNow(page))[K('teachchat')], before[K('teachchat')]);
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});
