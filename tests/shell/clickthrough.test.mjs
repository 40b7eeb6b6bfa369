import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { REPO_DIR, TAMPERED_BINARY, sleep, waitFor } from './lib/xsession.mjs';
import { withPet } from './lib/pet-on-desktop.mjs';
import { restingGeometry } from './lib/pet-window.mjs';
import { SETTLE_MS } from './lib/settle.mjs';
import { windowBelow } from './lib/window-below.mjs';

// Once it boots the page may move and resize the window itself. The build
// whose first page script fails its hash runs no page code, so it shows where
// the shell alone puts the window.
const SHELL_ONLY_BINARY = TAMPERED_BINARY;
const ARTIFACTS_DIR = path.join(REPO_DIR, 'tests', 'artifacts');

// The 360 × 420 logical window on a plain screen and on one at scale 2, and
// where the shell puts it there (X pixels, margin 24 × scale).
const SCREENS = [
  { note: 'scale 1', screen: { width: 1280, height: 800 }, env: {}, placed: { x: 896, y: 356, width: 360, height: 420 } },
  {
    note: 'GDK_SCALE=2',
    screen: { width: 1920, height: 1080 },
    env: { GDK_SCALE: '2' },
    placed: { x: 1152, y: 192, width: 720, height: 840 },
  },
];

test('the shell puts the window into the bottom-right corner, inset by 24 logical pixels', async (t) => {
  for (const c of SCREENS) {
    await t.test(c.note, () => withPet({
      screen: c.screen, compositor: false, binary: SHELL_ONLY_BINARY, env: c.env, tucked: false,
    }, async ({ xsession, id }) => {
      let last;
      await waitFor(`the window at ${JSON.stringify(c.placed)}`, async () => {
        last = await xsession.geometry(id);
        return JSON.stringify(last) === JSON.stringify(c.placed);
      }).catch(() => {});
      assert.deepEqual(last, c.placed);
      // The window manager must not push it elsewhere afterwards.
      await sleep(SETTLE_MS);
      assert.deepEqual(await xsession.geometry(id), c.placed);
    }));
  }
});

test('clicks pass through the window except over the orb, or everywhere while interactive', async (t) => {
  for (const screen of SCREENS) await t.test(screen.note, () => clickThrough(screen));
});

async function clickThrough({ screen, env }) {
  await withPet({ screen, env, prepare: (xsession) => windowBelow(xsession, screen) }, async ({ xsession, pet, id, prepared }) => {
    const { id: belowId, presses } = prepared;
    await pet.execute(`
      window.__presses = 0;
      window.addEventListener('pointerdown', () => { window.__presses += 1; }, true);
    `);
    await restingGeometry(xsession, id, { quietMs: 300 });

    const counts = async () => ({
      below: presses(),
      page: await pet.execute('return window.__presses;'),
    });
    const setInteractive = async (on) => {
      const answer = await pet.executeAsync(`
        const done = arguments[arguments.length - 1];
        window.__PEMI__.invoke('set_interactive', { on: ${on} }).then(() => done('ok'), (e) => done(String(e)));
      `);
      assert.equal(answer, 'ok');
    };
    const points = {
      corner: (g) => ({ x: g.x + 6, y: g.y + 6 }),
      orb: (g) => ({ x: g.x + g.width / 2, y: g.y + g.height / 2 }),
    };

    const steps = [
      { note: 'a transparent corner passes to the window below', at: 'corner', reaches: 'below' },
      { note: "the orb's centre reaches the page", at: 'orb', reaches: 'page' },
      { note: 'while interactive the corner catches', interactive: true, at: 'corner', reaches: 'page' },
      { note: 'and the orb still does', at: 'orb', reaches: 'page' },
      { note: 'back to orb-only, the corner passes again', interactive: false, at: 'corner', reaches: 'below' },
    ];
    for (const step of steps) {
      if (step.interactive !== undefined) await setInteractive(step.interactive);
      const point = points[step.at](await xsession.geometry(id));
      const belowRect = await xsession.geometry(belowId);
      assert.ok(point.x >= belowRect.x && point.y >= belowRect.y, `${step.note}: the window below lies under the click`);

      const before = await counts();
      await xsession.clickAt(point.x, point.y, SETTLE_MS);
      await waitFor(`${step.note}: the press to land`, async () => {
        const now = await counts();
        return now.below !== before.below || now.page !== before.page;
      });
      await sleep(SETTLE_MS);
      const after = await counts();
      const landed = { below: after.below - before.below, page: after.page - before.page };
      assert.deepEqual(landed, { below: step.reaches === 'below' ? 1 : 0, page: step.reaches === 'page' ? 1 : 0 }, step.note);
    }

    await mkdir(ARTIFACTS_DIR, { recursive: true });
    await xsession.screenshot(path.join(ARTIFACTS_DIR, `clickthrough-scale-${env.GDK_SCALE ?? 1}.png`));
  });
}
