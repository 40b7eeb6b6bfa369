import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, shutdown, readStorage } from './lib/harness.mjs';

after(shutdown);

test('the public object sets the look, stores it, and reports it through getLook', async () => {
  const { page, errors, close } = await openPage({ query: '?pet', clock: true });
  try {
    const seen = await page.evaluate(() => {
      const P = window.Pemi;
      const S = window.__PEMI_DEBUG__.S;
      const out = {};
      P.applySkin('neon');
      out.neon = P.getLook().skin;
      P.applySkin('jelly');
      P.cycleSkin();
      out.afterJelly = [P.getLook().skin, S.pokeVel, S.hop >= 0.6];
      P.cycleSkin(); P.cycleSkin(); P.cycleSkin();
      out.threeCycles = P.getLook().skin;
      P.applyTheme('dusk');
      P.applyFocus('breathe');
      P.setLapPace('hour');
      P.setOpacity(0.1);
      P.setRecovery(62.5);
      P.setUiOpen(1);
      out.uiOpen = S.uiOpen;
      out.look = P.getLook();
      return out;
    });
    assert.equal(seen.neon, 'orb');
    assert.equal(seen.afterJelly[0], 'orb');
    assert.ok(seen.afterJelly[1] >= 3, 'a skin change kicks the spring');
    assert.equal(seen.afterJelly[2], true, 'and hops');
    assert.equal(seen.threeCycles, 'orb', 'three cycles come back round');
    assert.equal(seen.uiOpen, true);
    assert.deepEqual(seen.look, {
      skin: 'orb', theme: 'dusk', frozen: false, focus: 'breathe', lapPace: 'hour', opacity: 0.35, recovery: 63,
    });
    const stored = await readStorage(page);
    assert.equal(stored['talvek:pet:skin'], '"orb"');
    assert.equal(stored['talvek:pet:theme'], '"dusk"');
    assert.equal(stored['talvek:pet:opacity'], '0.35');
    assert.equal(stored['talvek:pet:rec'], '63');
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});
