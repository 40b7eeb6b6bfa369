import { test } from 'node:test';
import assert from 'node:assert/strict';
import { storageHome, waitFor } from './lib/pet.mjs';
import { LOOPBACK_BINARY, artifactPath } from './lib/xsession.mjs';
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

// The window's centre once it is more than `px` from `from`.
const awayFrom = (xsession, id, from, px, what) => waitFor(what, async () => {
  const c = centreOf(await xsession.geometry(id));
  return Math.hypot(c.x - from.x, c.y - from.y) > px && c;
});

test('left alone, the window strolls along the screen edge', () => withPet({ binary: LOOPBACK_BINARY }, async ({ xsession, pet, id }) => {
  await parkPointer(xsession);
  const start = await restingGeometry(xsession, id);
  // The test build's hook cuts the 30 s alone to one.
  await pet.execute('window.__PEMI_DEBUG__.setPatrolAfter(1000);');
  // Well under way: past the first steps, which ease the centre onto the path.
  const a = await awayFrom(xsession, id, centreOf(start), 100, 'the window to leave its tuck');
  const b = await awayFrom(xsession, id, a, 10, 'the window to keep moving');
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
