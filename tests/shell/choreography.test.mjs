import { test } from 'node:test';
import assert from 'node:assert/strict';
import { storageHome, waitFor } from './lib/pet.mjs';
import { sleep } from './lib/xsession.mjs';
import { SETTLE_MS } from './lib/settle.mjs';
import { withPet } from './lib/pet-on-desktop.mjs';
import {
  restingGeometry, arrivedAt, centreOf, dragOrb, line, gently, SCREEN, INSET,
} from './lib/pet-window.mjs';

// The window choreography of the real shell, watched from outside: xdotool
// moves the pointer, xwininfo reads where the window went.

const look = (pet) => pet.execute('return window.Pemi.getLook();');

test('a drag moves the window by the physical distance the pointer moved, at scale 1 and 2', async (t) => {
  for (const [scale, screen] of [[1, SCREEN], [2, { width: 1920, height: 1080 }]]) {
    await t.test(`GDK_SCALE=${scale}`, () => withPet({ screen, env: { GDK_SCALE: String(scale) } }, async ({ xsession, id }) => {
      const before = await restingGeometry(xsession, id);
      const c = centreOf(before);
      await dragOrb(xsession, id, line(-300, -200, 12), { wait: false, release: false });
      await arrivedAt(xsession, id, { x: c.x - 300, y: c.y - 200 });
      await xsession.xdotool('mouseup', 1);
    }));
  }
});

test('a throw bounces off the left edge and ends tucked', () => withPet({}, async ({ xsession, id }) => {
  const start = centreOf(await restingGeometry(xsession, id));
  // Out to 420 px from the left and near the top, where it tucks against the
  // top. Then a fast drag to the left, on past the edge where the window stops:
  // let go there, it is thrown into the edge, bounces off it, and tucks back.
  await dragOrb(xsession, id, gently(line(420 - start.x, 100 - start.y, 10)), { stepMs: 60 });
  const mid = await restingGeometry(xsession, id);
  const moves = xsession.watchMoves(id);
  await moves.ready;
  await dragOrb(xsession, id, line(-420, 0, 21), { stepMs: 12, wait: false });
  // Watched until it rests tucked against the top (and, if the bounce
  // left it near the left edge, against that too) for a second.
  const edge = -mid.width / 2;
  const tucked = { x: INSET - mid.width / 2, y: INSET - mid.height / 2 };
  const seen = [];
  let still = Date.now();
  const rest = await waitFor('the window to rest tucked', async () => {
    const g = await xsession.geometry(id);
    if (g.x !== seen.at(-1)) still = Date.now();
    seen.push(g.x);
    return Math.abs(g.y - tucked.y) <= 1 && Date.now() - still > 1000 && g;
  }, { everyMs: 50, limitMs: 30000 }).catch(() => {
    throw new Error(`it never came to rest tucked (seen ${seen})`);
  });
  const reported = await moves.stop();
  const lowest = reported.indexOf(Math.min(...reported));
  assert.equal(reported[lowest], edge, `the centre stopped on the left edge (moves ${reported})`);
  assert.ok(Math.max(...reported.slice(lowest)) > tucked.x + 5, `it bounced out past the tuck (moves ${reported})`);
  const fromLeft = centreOf(rest).x;
  assert.ok(fromLeft >= 150 || Math.abs(fromLeft - INSET) <= 1, `near the left edge it tucks there too: ${fromLeft}`);
}));

test('a gentle release near the right edge tucks into it', () => withPet({}, async ({ xsession, id }) => {
  await restingGeometry(xsession, id);
  await dragOrb(xsession, id, gently(line(-400, -250, 10)), { stepMs: 60 });
  const c = centreOf(await restingGeometry(xsession, id));
  // Slowly to 100 px from the right edge, and let go without a throw.
  await dragOrb(xsession, id, gently(line(SCREEN.width - 100 - c.x, 0, 8)), { stepMs: 70 });
  const rest = await restingGeometry(xsession, id);
  // A tuck eases until it is within a pixel of its target.
  assert.ok(Math.abs(centreOf(rest).x - (SCREEN.width - INSET)) <= 1, JSON.stringify(rest));
  assert.equal(centreOf(rest).y, c.y, 'at the same height');
}));

test('a slow drag, a pixel at a time, moves the window all the way and, let go near an edge, tucks without a poke',
  () => withPet({}, async ({ xsession, pet, id }) => {
    const bubble = () => pet.execute(`return { shown: document.getElementById('bubble').classList.contains('show'),
      said: window.__said.length };`);
    // The start greeting comes and goes first, so a line after the drag would be a poke's.
    await waitFor('the greeting', async () => (await bubble()).shown || (await bubble()).said > 0);
    await waitFor('the greeting to end', async () => !(await bubble()).shown, { limitMs: 15000 });
    const start = centreOf(await restingGeometry(xsession, id));
    await dragOrb(xsession, id, gently(line(SCREEN.width - 300 - start.x, 400 - start.y, 10)), { stepMs: 60 });
    const from = await restingGeometry(xsession, id);
    const before = await bubble();

    // 200 px to the right, one pixel a step: the window keeps up with the
    // pointer, which hardly moves inside it.
    const held = await dragOrb(xsession, id, line(200, 0, 200), { stepMs: 25 });
    assert.deepEqual([held.x - from.x, held.y - from.y], [200, 0], 'the window followed the whole way');
    // Let go 100 px from the right edge: it tucks into it.
    const rest = await restingGeometry(xsession, id);
    await sleep(SETTLE_MS);
    const after = await bubble();
    assert.ok(Math.abs(centreOf(rest).x - (SCREEN.width - INSET)) <= 1, `tucked: ${JSON.stringify(rest)}`);
    assert.deepEqual(after, before, 'no poke and no bubble');
  }));

test('a double-click pins: drags leave the window still, a tap still pokes, and the pin survives a restart', async () => {
  const home = await storageHome();
  try {
    await withPet({ home }, async ({ xsession, pet, id }) => {
      const g = await restingGeometry(xsession, id);
      const c = centreOf(g);
      await xsession.pointerTo(c.x, c.y);
      await sleep(SETTLE_MS); // the watcher makes the orb catch the double-click
      await xsession.xdotool('click', '--repeat', '2', '--delay', '80', '1');
      await waitFor('the pin', async () => (await look(pet)).frozen === true);
      const said = await pet.execute('return window.__said;');
      assert.ok(said.includes('Pinned — I\'ll stay right here. Double-click to set me free.'), JSON.stringify(said));

      const during = await dragOrb(xsession, id, line(-200, -150, 8));
      assert.deepEqual(during, g, 'a drag leaves a pinned window where it is');
      assert.deepEqual(await restingGeometry(xsession, id), g, 'and nothing throws or tucks it');

      const count = (await pet.execute('return window.__said.length;'));
      await xsession.clickAt(c.x, c.y, 300);
      await waitFor('the tap to poke', async () => (await pet.execute('return window.__said.length;')) > count);
    });
    await withPet({ home }, async ({ pet }) => {
      assert.equal((await look(pet)).frozen, true, 'still pinned after a restart, and placed bottom-right');
    });
  } finally {
    await home.remove();
  }
});

