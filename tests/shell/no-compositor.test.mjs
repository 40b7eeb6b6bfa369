import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PET_BINARY, artifactPath, waitFor } from './lib/xsession.mjs';
import { withPet } from './lib/pet-on-desktop.mjs';
import { restingGeometry, parkPointer } from './lib/pet-window.mjs';
import { runDoor } from './lib/door.mjs';

// The window's bounding shape as the X server reports it: null when the
// window is not clipped, else the shape's extents.
async function windowShape(xsession, id) {
  const { stdout } = await xsession.run('xwininfo', ['-shape', '-id', String(id)]);
  if (stdout.includes('No window shape defined')) return null;
  const [, width, height] = stdout.match(/Window shape extents:\s+(\d+)x(\d+)/);
  return { width: Number(width), height: Number(height) };
}

// Points of the window outside the orb's circle (radius 0.42 × the smaller
// side): its corners and a ring just outside the circle.
function outsideOrb(g) {
  const r = 0.42 * Math.min(g.width, g.height);
  const cx = g.width / 2;
  const cy = g.height / 2;
  const ring = Array.from({ length: 16 }, (_, i) => {
    const a = (i / 16) * 2 * Math.PI;
    return [cx + (r + 6) * Math.cos(a), cy + (r + 6) * Math.sin(a)];
  });
  const corners = [[3, 3], [g.width - 4, 3], [3, g.height - 4], [g.width - 4, g.height - 4]];
  return [...corners, ...ring].map(([x, y]) => [Math.round(g.x + x), Math.round(g.y + y)]);
}

// The desktop before the pet starts, in a colour no transparent pixel shows by
// chance, with the pointer parked where the pet cannot see it.
async function plainDesktop(xsession) {
  await parkPointer(xsession);
  await xsession.run('xsetroot', ['-solid', '#3c6e8f']);
  return xsession.pixels();
}

test('without a compositor the window is clipped to the orb, and a compositor starting later lifts the clip', () =>
  withPet({ compositor: false, prepare: plainDesktop }, async ({ xsession, id, tuckedAt: tucked, prepared: desktop }) => {
    // A slow machine can take past the half minute after which a pet left
    // alone strolls off; a pause holds it where the test puts it.
    assert.equal((await runDoor(xsession, ['pause', '60'], { binary: PET_BINARY })).code, 0);
    // Boot tucks the window half off the screen; bring it whole into view, as
    // a user might with the window manager.
    await xsession.xdotool('windowmove', id, (xsession.size.width - tucked.width) >> 1, (xsession.size.height - tucked.height) >> 1);
    const g = await restingGeometry(xsession, id);

    // The shape holds the greeting's bubble while that line is up; then only the circle.
    const side = Math.round(2 * 0.42 * Math.min(g.width, g.height));
    await waitFor('the clip to be the orb\'s circle', async () => {
      const shape = await windowShape(xsession, id);
      return shape && Math.abs(shape.width - side) <= 2 && Math.abs(shape.height - side) <= 2;
    }, { limitMs: 40000 });
    // A line adds its bubble to the shape.
    assert.equal((await runDoor(xsession, ['say', 'Without a compositor I stay round, and this line is long enough to fill the bubble.'], { binary: PET_BINARY })).code, 0);
    await waitFor('the bubble in the shape', async () => {
      const shape = await windowShape(xsession, id);
      return shape && (shape.width > side + 2 || shape.height > side + 2);
    });
    await xsession.screenshot(artifactPath('no-compositor-bubble.png'));
    await waitFor('the line to end', async () => {
      const shape = await windowShape(xsession, id);
      return shape && Math.abs(shape.width - side) <= 2 && Math.abs(shape.height - side) <= 2;
    }, { limitMs: 40000 });
    const centre = [g.x + Math.round(g.width / 2), g.y + Math.round(g.height / 2)];
    const screen = await waitFor('the window to show over the desktop', async () => {
      const now = await xsession.pixels();
      return now.at(...centre).join() !== desktop.at(...centre).join() && now;
    });
    await xsession.screenshot(artifactPath('no-compositor-orb.png'));
    const differing = outsideOrb(g).filter(([x, y]) => screen.at(x, y).join() !== desktop.at(x, y).join());
    assert.deepEqual(differing, [], 'pixels around the orb are the desktop');

    xsession.spawn('xcompmgr', []);
    await waitFor('the clip to go', async () => (await windowShape(xsession, id)) === null);
    await xsession.paintedDesktop();
    await xsession.screenshot(artifactPath('no-compositor-then-compositor.png'));
  }));
