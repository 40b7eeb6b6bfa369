import { test } from 'node:test';
import assert from 'node:assert/strict';
import { TAMPERED_BINARY } from './lib/xsession.mjs';
import { storageHome, inPage, waitFor } from './lib/pet.mjs';
import { withPet } from './lib/pet-on-desktop.mjs';

test('a stored value survives a restart of the pet', async () => {
  const home = await storageHome();
  try {
    await withPet({ compositor: false, home }, async ({ pet: first }) => {
      await first.execute("localStorage.setItem('talvek:pet:shellProbe', JSON.stringify({ kept: 42 }))");
    });
    await withPet({ compositor: false, home }, async ({ pet: second }) => {
      assert.equal(await second.execute("return localStorage.getItem('talvek:pet:shellProbe')"), '{"kept":42}');
    });
  } finally {
    await home.remove();
  }
});

test('damaged stored values are read as defaults or clamped, and the corrected ones stored again', async () => {
  const home = await storageHome();
  // Broken JSON, the wrong types, out of range, and a 5 MiB broken list.
  const damaged = {
    'talvek:pet:skin': '{"skin": ', 'talvek:pet:theme': '5', 'talvek:pet:focus': '"sleep"',
    'talvek:pet:opacity': '1.5', 'talvek:pet:rec': '250', 'talvek:pet:frozen': '"true"',
    'talvek:pet:lappace': '["hour"]',
  };
  try {
    let big;
    await withPet({ compositor: false, home }, async ({ pet: first }) => {
      big = await first.execute(`
        for (const [k, v] of Object.entries(arguments[0])) localStorage.setItem(k, v);
        try {
          localStorage.setItem('talvek:pet:teachchat', '[' + 'x'.repeat(arguments[1]));
          return localStorage.getItem('talvek:pet:teachchat').length;
        } catch (err) {
          return err.name;
          }`, [damaged, 5 * 1024 * 1024 / 2 - 64]);
    });

    await withPet({ compositor: false, home }, async ({ pet: second }) => {
      await waitFor('window.Pemi', () => second.execute('return typeof window.Pemi === "object"'));
      const look = await second.execute('return window.Pemi.getLook()');
      const stored = await second.execute(`return ['skin', 'theme', 'focus', 'rec', 'prevRec']
        .map((k) => localStorage.getItem('talvek:pet:' + k))`);
      const chat = await inPage(second, `
        document.getElementById('teachTab').click();
        await new Promise((r) => setTimeout(r, 50));
        return document.querySelectorAll('#tfeed .tmsg').length;`);
      assert.equal(big, 5 * 1024 * 1024 / 2 - 63, 'the 5 MiB value was stored');
      assert.deepEqual(look, {
        skin: 'orb', theme: 'jade', frozen: false, focus: 'recovery', lapPace: 'minute', opacity: 0.85, recovery: 100,
      });
      assert.deepEqual(stored, ['"orb"', '"jade"', '"recovery"', '100', '100']);
      assert.equal(chat, 1, 'only the greeting: the broken history counts as empty');
    });
  } finally {
    await home.remove();
  }
});

test('an inline script whose text no longer matches its recorded hash does not run', async () => {
  await withPet({ compositor: false, binary: TAMPERED_BINARY, tucked: false }, async ({ pet: session }) => {
    // The bridge is there and the page has loaded, but the scene script,
    // which would switch to pet mode and publish window.Pemi, was refused.
    const page = await session.execute(`return {
      bridge: typeof window.__PEMI__,
      pet: document.documentElement.classList.contains('pet'),
      pemi: typeof window.Pemi,
      three: typeof window.THREE,
    }`);
    assert.deepEqual(page, { bridge: 'object', pet: false, pemi: 'undefined', three: 'object' });
  });
});
