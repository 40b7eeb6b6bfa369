import { test } from 'node:test';
import assert from 'node:assert/strict';
import { waitFor } from './lib/pet.mjs';
import { withPet } from './lib/pet-on-desktop.mjs';
import { LOOPBACK_BINARY, sleep, artifactPath } from './lib/xsession.mjs';
import {
  arrivedAt, centreOf, dragOrb, line, gently, parkPointer, INSET,
} from './lib/pet-window.mjs';

// Two monitors of different sizes, the second away from (0, 0), on Xorg's
// dummy driver (Xvfb shows the toolkit a single monitor). Xorg needs root.
const MAIN = { width: 1920, height: 1080, x: 0, y: 0 };
const SIDE = { width: 1280, height: 720, x: 1920, y: 200 };

// The window's centre once it is more than `px` from `from`.
const awayFrom = (xsession, id, from, px, what) => waitFor(what, async () => {
  const c = centreOf(await xsession.geometry(id));
  return Math.hypot(c.x - from.x, c.y - from.y) > px && c;
});

test('on the second monitor the tuck, the chat size and the stroll keep to its edges; unplugged, the pet comes back',
  { skip: process.getuid?.() !== 0 && 'Xorg with the dummy driver needs root' }, async () => {
    await withPet({ binary: LOOPBACK_BINARY, monitors: [MAIN, SIDE], screen: MAIN }, async ({ xsession, pet, id }) => {
      // Carry the orb over to the second monitor and let go near its right edge.
      const from = centreOf(await xsession.geometry(id));
      const to = { x: SIDE.x + SIDE.width - 100, y: SIDE.y + 300 };
      await dragOrb(xsession, id, gently(line(to.x - from.x, to.y - from.y, 16)), { stepMs: 60 });
      // Tucked against the second monitor's right edge (a tuck ends within a pixel).
      let tucked;
      await waitFor('the tuck at the second monitor\'s right edge', async () => {
        tucked = centreOf(await xsession.geometry(id));
        return Math.abs(tucked.x - (SIDE.x + SIDE.width - INSET)) <= 1;
      }).catch((error) => {
        throw new Error(`${error.message}: the centre is at ${JSON.stringify(tucked)}`);
      });

      await pet.execute('window.Pemi.petChatWindow(true);');
      let chat;
      await waitFor('the chat size inside the second monitor', async () => {
        chat = await xsession.geometry(id);
        return chat.width === 380 && chat.x >= SIDE.x + 10 && chat.x + chat.width <= SIDE.x + SIDE.width - 10 &&
          chat.y >= SIDE.y + 30 && chat.y + chat.height <= SIDE.y + SIDE.height - 10;
      }).catch((error) => {
        throw new Error(`${error.message}: ${JSON.stringify(chat)}`);
      });
      await pet.execute('window.Pemi.petChatWindow(false);');
      const tuck = { x: SIDE.x + SIDE.width - INSET, y: SIDE.y + SIDE.height - INSET };
      await arrivedAt(xsession, id, tuck);

      await parkPointer(xsession);
      // The test build's hook cuts the 30 s alone to one.
      await pet.execute('window.__PEMI_DEBUG__.setPatrolAfter(1000);');
      const a = await awayFrom(xsession, id, tuck, 100, 'the window to stroll off its tuck');
      const b = await awayFrom(xsession, id, a, 10, 'the window to keep strolling');
      await xsession.screenshot(artifactPath('two-monitors-stroll.png'));
      assert.notDeepEqual(a, b, 'it strolls');
      for (const p of [a, b]) {
        const fromEdge = Math.min(SIDE.x + SIDE.width - p.x, SIDE.y + SIDE.height - p.y);
        assert.ok(p.x > SIDE.x && fromEdge < INSET + 1, `along the second monitor's own edge: ${JSON.stringify(p)}`);
      }

      // The second monitor goes away under the pet.
      await xsession.setMonitors([MAIN, null]);
      await arrivedAt(xsession, id, { x: MAIN.width - INSET, y: MAIN.height - INSET });
    });
  });

test('a monitor plugged in or resized leaves a pinned pet where it is and tucks a tucked one at the new edge; unplugged, it comes back',
  { skip: process.getuid?.() !== 0 && 'Xorg with the dummy driver needs root' }, async () => {
    const SMALL = { width: 1280, height: 720, x: 0, y: 0 };
    await withPet({ monitors: [MAIN, null], screen: MAIN }, async ({ xsession, pet, id }) => {
      // Still for two seconds: no mover touched it.
      const stillAt = async (id, g, what) => {
        await sleep(2000);
        assert.deepEqual(await xsession.geometry(id), g, what);
      };
      // Pinned in the middle of the screen: a monitor plugged in beside it,
      // then its own monitor's resolution lowered, move it not at all.
      const from = centreOf(await xsession.geometry(id));
      await dragOrb(xsession, id, gently(line(800 - from.x, 400 - from.y, 12)), { stepMs: 60 });
      await pet.execute('window.Pemi.setFrozen(true);');
      const pinned = await xsession.geometry(id);
      await xsession.setMonitors([MAIN, SIDE]);
      await stillAt(id, pinned, 'a monitor plugged in');
      await xsession.setMonitors([SMALL, { ...SIDE, x: SMALL.width }]);
      await stillAt(id, pinned, 'its monitor\'s resolution lowered');

      // Free, and tucked against the right edge halfway down: the resolution
      // raised again, it tucks against the new right edge at the same height.
      await pet.execute('window.Pemi.setFrozen(false);');
      const c = centreOf(pinned);
      await dragOrb(xsession, id, gently(line(SMALL.width - 80 - c.x, 0, 10)), { stepMs: 60 });
      // A tuck eases until it is within a pixel of its target.
      let tucked;
      await waitFor('the tuck against the right edge', async () => {
        tucked = centreOf(await xsession.geometry(id));
        return Math.abs(tucked.x - (SMALL.width - INSET)) <= 1 && tucked.y === c.y;
      }).catch((error) => {
        throw new Error(`${error.message}: the centre is at ${JSON.stringify(tucked)}`);
      });
      await xsession.setMonitors([MAIN, SIDE]);
      await arrivedAt(xsession, id, { x: MAIN.width - INSET, y: c.y });
      await xsession.screenshot(artifactPath('two-monitors-retucked.png'));

      // Its monitor unplugged: it comes back on the one that is left (which
      // xrandr moves to the origin, as the only monitor).
      await xsession.setMonitors([null, { ...SIDE, x: 0, y: 0 }]);
      await arrivedAt(xsession, id, { x: SIDE.width - INSET, y: SIDE.height - INSET });
    });
  });
