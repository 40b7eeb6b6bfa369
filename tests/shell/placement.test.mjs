import { test } from 'node:test';
import assert from 'node:assert/strict';
import { storageHome } from './lib/pet.mjs';
import { sleep, artifactPath } from './lib/xsession.mjs';
import { withPet } from './lib/pet-on-desktop.mjs';
import { restingGeometry, centreOf, parkPointer, SCREEN, INSET } from './lib/pet-window.mjs';

// Where the pet's window goes on its own: its stored size at start, the idle
// stroll, and the chat-size swap.

test('a stored width of 120 starts at 120 × 140, tucked bottom-right', async () => {
  const home = await storageHome();
  try {
    await withPet({ home }, async ({ pet }) => {
      await pet.execute("localStorage.setItem('talvek:pet:size', '120');");
    });
    await withPet({ home }, async ({ xsession, id }) => {
      const g = await restingGeometry(xsession, id);
      assert.deepEqual(g, { x: SCREEN.width - 60 - INSET, y: SCREEN.height - 70 - INSET, width: 120, height: 140 });
    });
  } finally {
    await home.remove();
  }
});

test('left alone for 30 s, the window strolls along the screen edge', () => withPet({}, async ({ xsession, id }) => {
  await parkPointer(xsession);
  const start = await restingGeometry(xsession, id);
  await sleep(31000);
  const a = centreOf(await xsession.geometry(id));
  await sleep(1500);
  const b = centreOf(await xsession.geometry(id));
  await xsession.screenshot(artifactPath('shell-stroll.png'));
  assert.notDeepEqual(a, b, 'it keeps moving');
  assert.notDeepEqual(a, centreOf(start), 'it has left its tuck');
  // Clockwise from the bottom-right: down the right edge and along the bottom.
  for (const p of [a, b]) {
    const fromEdge = Math.min(SCREEN.width - p.x, SCREEN.height - p.y);
    assert.ok(fromEdge < INSET + 1, `the centre rides the edge: ${JSON.stringify(p)}`);
  }
  assert.ok(b.x <= a.x, `heading left along the bottom: ${a.x} → ${b.x}`);
}));

test('the chat-size swap grows the window to 380 × 560 on its monitor, and closing tucks the pet size back', () =>
  withPet({}, async ({ xsession, pet, id }) => {
    await restingGeometry(xsession, id);
    await pet.execute('window.Pemi.petChatWindow(true);');
    const open = await restingGeometry(xsession, id);
    assert.deepEqual(open, { x: SCREEN.width - 380 - 10, y: SCREEN.height - 560 - 10, width: 380, height: 560 });
    await pet.execute('window.Pemi.petChatWindow(false);');
    const closed = await restingGeometry(xsession, id);
    assert.deepEqual(closed, { x: SCREEN.width - 180 - INSET, y: SCREEN.height - 210 - INSET, width: 360, height: 420 });
  }));
