import { test } from 'node:test';
import assert from 'node:assert/strict';
import { XSession, openPet, closePet, storageHome, waitFor } from './lib/pet.mjs';
import { sleep, artifactPath } from './lib/xsession.mjs';
import {
  petWindowId, arrivedAt, centreOf, dragOrb, line, gently, parkPointer, INSET,
} from './lib/pet-window.mjs';

// Two monitors of different sizes, the second away from (0, 0), on Xorg's
// dummy driver (Xvfb shows the toolkit a single monitor). Xorg needs root.
const MAIN = { width: 1920, height: 1080, x: 0, y: 0 };
const SIDE = { width: 1280, height: 720, x: 1920, y: 200 };

test('on the second monitor the tuck, the chat size and the stroll keep to its edges; unplugged, the pet comes back',
  { skip: process.getuid?.() !== 0 && 'Xorg with the dummy driver needs root' }, async () => {
    const xsession = await XSession.start({ monitors: [MAIN, SIDE] });
    const home = await storageHome();
    let pet;
    try {
      pet = await openPet(xsession, { env: home.env });
      const id = await petWindowId(xsession);
      await arrivedAt(xsession, id, { x: MAIN.width - INSET, y: MAIN.height - INSET });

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
      await arrivedAt(xsession, id, { x: SIDE.x + SIDE.width - INSET, y: SIDE.y + SIDE.height - INSET });

      await parkPointer(xsession);
      await sleep(33000);
      const a = centreOf(await xsession.geometry(id));
      await sleep(1500);
      const b = centreOf(await xsession.geometry(id));
      await xsession.screenshot(artifactPath('two-monitors-stroll.png'));
      assert.notDeepEqual(a, b, 'it strolls');
      for (const p of [a, b]) {
        const fromEdge = Math.min(SIDE.x + SIDE.width - p.x, SIDE.y + SIDE.height - p.y);
        assert.ok(p.x > SIDE.x && fromEdge < INSET + 1, `along the second monitor's own edge: ${JSON.stringify(p)}`);
      }

      // The second monitor goes away under the pet.
      await xsession.setMonitors([MAIN, null]);
      await arrivedAt(xsession, id, { x: MAIN.width - INSET, y: MAIN.height - INSET });
    } finally {
      if (pet) await closePet(xsession, pet).catch(() => {});
      await xsession.close();
      await home.remove();
    }
  });
