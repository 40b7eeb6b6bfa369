import { test } from 'node:test';
import assert from 'node:assert/strict';
import { TAMPERED_BINARY } from './lib/xsession.mjs';
import { inPage, waitFor } from './lib/pet.mjs';
import { withPet } from './lib/pet-on-desktop.mjs';

// The bridge speaks physical pixels for positions, sizes and monitors and
// takes the size to set in logical pixels. The build whose scene script is
// refused runs no page code that could move or resize the window meanwhile.
test('the bridge answers in physical pixels and sets sizes in logical ones', async (t) => {
  const cases = [
    { note: 'scale 1', scale: 1, screen: { width: 1280, height: 800 } },
    { note: 'GDK_SCALE=2', scale: 2, screen: { width: 1920, height: 1080 } },
  ];
  for (const c of cases) {
    await t.test(c.note, () => withPet({
      screen: c.screen, compositor: false, binary: TAMPERED_BINARY, env: { GDK_SCALE: String(c.scale) }, tucked: false,
    }, async ({ xsession, pet: session, id }) => {
      const call = (op, args) => inPage(session, 'return await window.__PEMI_INTERNALS__.call(args[0], args[1]);', [op, args]);
      assert.equal(await call('window.scale_factor'), c.scale);
      assert.deepEqual(await call('window.outer_size'), { width: 360 * c.scale, height: 420 * c.scale });
      const monitor = await call('window.current_monitor');
      assert.deepEqual(monitor.size, c.screen);
      assert.equal(monitor.scaleFactor, c.scale);

      assert.equal(await call('window.set_size', { width: 200, height: 250 }), null);
      await waitFor('the new size', async () => {
        const size = await call('window.outer_size');
        return size.width === 200 * c.scale && size.height === 250 * c.scale;
      });
      assert.equal(await call('window.set_position', { x: 100, y: 60 }), null);
      await waitFor('the new position', async () => {
        const position = await call('window.outer_position');
        return position.x === 100 && position.y === 60;
      });
      assert.deepEqual(await xsession.geometry(id), { x: 100, y: 60, width: 200 * c.scale, height: 250 * c.scale });
    }));
  }
});
