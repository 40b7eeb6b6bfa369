import { test } from 'node:test';
import assert from 'node:assert/strict';
import { XSession, PET_BINARY, waitFor } from './lib/xsession.mjs';

const luma = ([r, g, b]) => 0.2126 * r + 0.7152 * g + 0.0722 * b;

// Until the scene script has switched the page to pet mode, the page's own
// background is the dark browser stage; the window must never show it.
test('the window shows no dark box while the page starts', async () => {
  const xsession = await XSession.start({ compositor: true });
  try {
    const desktop = await xsession.paintedDesktop();
    const desktopLuma = luma(desktop.at(2, 2));
    const pet = xsession.spawn(PET_BINARY, [], { env: await xsession.privateHomes() });

    const samples = [];
    let win = null;
    await waitFor('the orb to be drawn', async () => {
      if (pet.exitCode !== null) throw new Error(`the pet exited with ${pet.exitCode}`);
      const id = (await xsession.windowsNamed('Pemi'))[0];
      if (!id) return false;
      win = await xsession.geometry(id);
      const screen = await xsession.pixels();
      const at = (dx, dy) => luma(screen.at(win.x + dx, win.y + dy));
      // The orb's lit rim lies left of the centre along the middle row.
      const centre = at(win.width / 2 - 60, win.height / 2);
      const drawn = Math.abs(centre - desktopLuma) > 20;
      samples.push({ corner: at(4, 4), drawn });
      return drawn;
    }, { limitMs: 40000, everyMs: 20 });

    const darkCorners = samples.filter(({ corner }) => corner < desktopLuma - 30);
    assert.deepEqual(darkCorners, [], `corner samples darker than the desktop (${desktopLuma.toFixed(0)}) while starting`);
    const beforeOrb = samples.filter(({ drawn }) => !drawn).length;
    assert.ok(beforeOrb > 0, 'the window was watched while it started, before the orb was drawn');
  } finally {
    await xsession.close();
  }
});
