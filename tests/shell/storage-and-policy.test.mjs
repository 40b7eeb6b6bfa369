import { test } from 'node:test';
import assert from 'node:assert/strict';
import { TAMPERED_BINARY } from './lib/xsession.mjs';
import { XSession, openPet, closePet, storageHome } from './lib/pet.mjs';

test('a stored value survives a restart of the pet', async () => {
  const xsession = await XSession.start({ compositor: false });
  const home = await storageHome();
  try {
    const first = await openPet(xsession, { env: home.env });
    await first.execute("localStorage.setItem('talvek:pet:shellProbe', JSON.stringify({ kept: 42 }))");
    await closePet(xsession, first);

    const second = await openPet(xsession, { env: home.env });
    try {
      assert.equal(await second.execute("return localStorage.getItem('talvek:pet:shellProbe')"), '{"kept":42}');
    } finally {
      await closePet(xsession, second);
    }
  } finally {
    await xsession.close();
    await home.remove();
  }
});

test('an inline script whose text no longer matches its recorded hash does not run', async () => {
  const xsession = await XSession.start({ compositor: false });
  const home = await storageHome();
  try {
    const session = await openPet(xsession, { binary: TAMPERED_BINARY, env: home.env });
    try {
      // The bridge is there and the page has loaded, but the scene script,
      // which would switch to pet mode and publish window.Pemi, was refused.
      const page = await session.execute(`return {
        bridge: typeof window.__PEMI__,
        pet: document.documentElement.classList.contains('pet'),
        pemi: typeof window.Pemi,
        three: typeof window.THREE,
      }`);
      assert.deepEqual(page, { bridge: 'object', pet: false, pemi: 'undefined', three: 'object' });
    } finally {
      await closePet(xsession, session);
    }
  } finally {
    await xsession.close();
    await home.remove();
  }
});
