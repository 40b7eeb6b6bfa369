import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import process from 'node:process';
import { startRig, DEBIAN13_ROOT, rootMissing } from './lib/rigs.mjs';
import {
  startPetOn, closePet, elementOnScreen, sleep, waitFor, centreOf, orbShown,
} from './lib/pet-on-rig.mjs';
import { runDoor } from '../shell/lib/door.mjs';
import { inPage } from '../shell/lib/pet.mjs';
import { gently, line } from '../shell/lib/pet-window.mjs';
import { artifactPath } from '../shell/lib/xsession.mjs';
import { dragOrb } from './lib/pet-on-rig.mjs';

// The pet on a layer surface through what a desktop does to that surface
// behind its back: unmapping and mapping it (hiding and showing), a press it
// never sees the end of, an output that goes. On sway, with two outputs side
// by side.
const SCREEN = { width: 1920, height: 1080 };
const NOT_ROOT = process.getuid?.() !== 0 && 'the Wayland desktops need root';
const NOT_CHOSEN = process.env.PEMI_WAYLAND_BACKENDS && !process.env.PEMI_WAYLAND_BACKENDS.split(',').includes('layer shell') &&
  'the layer shell is not among PEMI_WAYLAND_BACKENDS';
const NOT_THIS_RIG = process.env.PEMI_WAYLAND_RIGS && !process.env.PEMI_WAYLAND_RIGS.split(',').includes('sway') &&
  'sway is not among PEMI_WAYLAND_RIGS';

// Where the layer surface is, as the shell places it, in the layout's pixels.
async function geometry(pet) {
  const g = await inPage(pet, `const w = window.__PEMI__.window.getCurrent();
    const [p, s] = await Promise.all([w.outerPosition(), w.outerSize()]);
    return { x: p.x, y: p.y, width: s.width, height: s.height };`);
  if (!g || g.thrown) throw new Error(`the shell did not say where the window is: ${JSON.stringify(g)}`);
  return g;
}

async function resting(pet) {
  let last = await geometry(pet);
  return waitFor('the window to rest', async () => {
    await sleep(400);
    const now = await geometry(pet);
    const same = JSON.stringify(now) === JSON.stringify(last);
    last = now;
    return same && now;
  }, { limitMs: 30000 });
}

async function setHidden(rig, hidden) {
  const word = hidden ? 'hide' : 'show';
  const answer = await runDoor(rig, [word]);
  assert.equal(answer.code, 0, answer.stderr);
  await waitFor(`the pet to ${word}`, async () => JSON.parse((await runDoor(rig, ['look'])).stdout).hidden === hidden);
}

async function hideAndShow(rig) {
  await setHidden(rig, true);
  await setHidden(rig, false);
}

// Debian 12's sway, and Debian 13's inside its root where that root is built.
const SWAYS = [
  { name: '1.7', root: null, missing: undefined },
  { name: '1.10', root: DEBIAN13_ROOT, missing: rootMissing(DEBIAN13_ROOT) ?? undefined },
];

for (const version of SWAYS) {
  describe(`a layer surface on sway ${version.name} through hiding, a lost release and a lost output`, { skip: NOT_ROOT || NOT_CHOSEN || NOT_THIS_RIG || version.missing || undefined }, () => {
    const ctx = {};

    before(async () => {
      ctx.rig = await startRig('sway', { ...SCREEN, outputs: 2, root: version.root });
      // Away from where the window underneath is looked for: sway 1.10's
      // screenshots show the pointer.
      await ctx.rig.pointerTo(100, SCREEN.height - 100);
      ctx.below = await ctx.rig.openBelow();
      Object.assign(ctx, await startPetOn(ctx.rig, { args: ['--backend=layer-shell'], layer: true }));
      await ctx.pet.execute(`window.__presses = 0;
        document.addEventListener('pointerdown', () => { window.__presses += 1; }, true);`);
    });

    after(async () => {
      if (ctx.pet) await closePet(ctx.rig, ctx.pet).catch(() => {});
      await ctx.rig?.close();
      await ctx.home?.remove();
    });

    test('an open chat still takes clicks beside the orb after the pet hides and shows again', async () => {
      const { rig, pet, below } = ctx;
      await pet.execute("document.getElementById('teachTab').click()");
      await waitFor('the chat-size window', async () => (await geometry(pet)).height === 560);
      await hideAndShow(rig);
      const g = await resting(pet);
      await orbShown(rig, centreOf(g));
      const field = await elementOnScreen(pet, g, 'teachInput');
      const [presses, belowPresses] = [await pet.execute('return window.__presses'), below.presses.length];
      await rig.clickAt(field.x, field.y, 400);
      await waitFor('the click in the chat', async () => (await pet.execute('return window.__presses')) > presses, { limitMs: 5000 });
      assert.equal(below.presses.length, belowPresses, 'the window underneath got no click');
      await pet.execute("document.getElementById('teachMin').click()");
      await waitFor('the chat closed', async () => (await geometry(pet)).height !== 560);
    });

    test('pemi-pet chat takes the keyboard from the window underneath: keys typed land in the chat field', async () => {
      const { rig, pet } = ctx;
      const asked = await runDoor(rig, ['chat']);
      assert.equal(asked.code, 0, asked.stderr);
      await waitFor('the chat field focused', () =>
        pet.execute("return document.activeElement === document.getElementById('teachInput') && document.hasFocus()"));
      await rig.type('hi pemi');
      await waitFor('the keys in the field', async () =>
        (await pet.execute("return document.getElementById('teachInput').value")) === 'hi pemi', { limitMs: 5000 });
      await pet.execute("document.getElementById('teachInput').value = ''; document.getElementById('teachMin').click()");
      await waitFor('the chat closed', async () => (await geometry(pet)).height !== 560);
    });

    test('a press cut short by hiding leaves no button held: the orb then drags onto the other output', async () => {
      const { rig, pet } = ctx;
      let g = await resting(pet);
      const c = centreOf(g);
      await rig.pointerTo(c.x, c.y);
      await sleep(300);
      await rig.mouseDown();
      await setHidden(rig, true);
      await rig.mouseUp();
      await setHidden(rig, false);
      g = await resting(pet);
      const from = centreOf(g);
      const to = { x: SCREEN.width * 1.5, y: SCREEN.height / 2 };
      await dragOrb(rig, null, gently(line(to.x - from.x, to.y - from.y, 24)), { from: g, stepMs: 40, wait: false });
      g = await resting(pet);
      const output = await inPage(pet, 'const m = await window.__PEMI__.window.getCurrent().currentMonitor(); return m && m.position;');
      assert.deepEqual(output, { x: SCREEN.width, y: 0 }, `the surface is on the second output: ${JSON.stringify(g)}`);
      // sway 1.7's headless output keeps the pixels a surface of the first
      // output left while it reached across: a new background repaints it whole.
      await rig.swaymsg('output', 'HEADLESS-2', 'bg', '#808080', 'solid_color');
      await orbShown(rig, centreOf(g));
      await rig.screenshot(artifactPath('layer-surface-other-output.png'));
    });

    test('when the output under the pet goes, the pet shows on the other one and still answers', async (t) => {
      const { rig, pet } = ctx;
      if (!rig.removeOutput) {
        t.skip(`sway ${version.name} cannot take a headless output away`);
        return;
      }
      const g = await resting(pet);
      const [gone, left] = centreOf(g).x > SCREEN.width ? ['HEADLESS-2', 0] : ['HEADLESS-1', SCREEN.width];
      await rig.removeOutput(gone);
      const moved = await waitFor('the pet on the other output', async () => {
        const now = await geometry(pet);
        return centreOf(now).x >= left && centreOf(now).x < left + SCREEN.width && now;
      }, { limitMs: 15000 });
      const look = await runDoor(rig, ['look']);
      assert.equal(look.code, 0, look.stderr);
      await orbShown(rig, { x: centreOf(moved).x - left, y: centreOf(moved).y });
      await rig.screenshot(artifactPath('layer-surface-output-gone.png'));
    });
  });
}
