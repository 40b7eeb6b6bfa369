import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startRig, DEBIAN13_ROOT, rootMissing } from './lib/rigs.mjs';
import {
  startPetOn, closePet, pageModel, orbShown, dragOrb, elementOnScreen, writeTable, TABLE_FILE,
  sleep, waitFor, centreOf, restingGeometry, sameColour, BELOW_RGB,
} from './lib/pet-on-rig.mjs';
import { runDoor } from '../shell/lib/door.mjs';
import { inPage } from '../shell/lib/pet.mjs';
import { gently, line, INSET } from '../shell/lib/pet-window.mjs';
import { artifactPath } from '../shell/lib/xsession.mjs';

// Pemi on the Wayland desktops people run, each started headless here, with
// an ordinary Wayland window underneath, measured as a user sees it: the
// compositor's own screenshots and pointer. One row per desktop and backend,
// one test per feature; the outcome is written as the README's table.
//
// Through XWayland the pet's X window takes clicks only on the orb's circle
// (its input shape). Xwayland 22.1 gives sway no input shape of an X window,
// and mutter 43 ignores it: the whole window catches clicks, also around the orb.
// Xwayland 24 (GNOME 48, sway 1.10) honours it.
const NO_INPUT_SHAPE = 'Xwayland passes no input shape to the compositor: the whole window catches clicks';
const SHAPE_IGNORED = "mutter 43 ignores an X window's input shape: the whole window catches clicks";
// A throw is judged from the last moves before the release; injected through a
// compositor's pointer on a loaded machine, those moves arrive bunched or late.
const UNSETTLED_THROW = 'a fast release through the injected pointer reached the page as a gentle one in some runs under load, and the window stopped short of the edge';
// While a button is held, sway gives a layer surface the pointer relative to
// where the surface was when the press began, kwin relative to where it is
// now; the shell's layer pointer takes sway's reading.
const KWIN_HELD_POINTER = 'the surface follows a held pointer at about half its pace (carried about 450 of 916 px in every run, kwin 5.27 and 6.3): kwin gives the pointer relative to where the surface is now, and the layer pointer reads it as sway gives it, relative to where the surface was at the press';


// known: features the row is known to fail, with the reason; they run and
// report, without failing the layer.
// tuck: where a window tucked into a corner ends up. 'half out': where the
// page puts it, its orb's centre INSET from the edges. 'on screen': the
// compositor keeps X windows wholly on screen (GNOME), so the page takes the
// place it was given instead.
const ROWS = [
  {
    desktop: 'GNOME (GNOME Shell 43)', rig: 'gnome', backend: 'XWayland', args: [], tuck: 'on screen',
    // Each injected move is a D-Bus call here: fewer, longer steps make a throw.
    throwPath: { dx: -450, steps: 3, stepMs: 8 },
    known: { 'click-through': SHAPE_IGNORED, 'throw, tuck': UNSETTLED_THROW },
  },
  {
    desktop: 'wlroots (sway 1.7)', rig: 'sway', backend: 'XWayland', args: ['--backend=x11'], tuck: 'half out',
    throwPath: { dx: -480, steps: 8, stepMs: 16 },
    known: {
      'click-through': NO_INPUT_SHAPE,
      'chat typing': 'the pet places itself as an override-redirect window, and wlroots never gives such a window the X keyboard focus',
      'throw, tuck': 'a fast release through the injected virtual pointer mostly reaches the page as a gentle one under load (the window coasts a little and stops short of the edge); the drag, and the tuck at the start, pass',
    },
  },
  // The native Wayland client: a layer surface, which has no X window; where it is
  // comes from the shell's own answer (its margins on its output), and the
  // screenshots check that the orb is drawn there.
  {
    desktop: 'wlroots (sway 1.7)',
    rig: 'sway',
    backend: 'layer shell',
    args: ['--backend=layer-shell'],
    tuck: 'half out',
    layer: true,
    throwPath: { dx: -480, steps: 8, stepMs: 16 },
    known: {
      'throw, tuck': 'the drag carries the surface, but a fast throw after it stops short of the edge',
    },
  },
  {
    desktop: 'KDE Plasma (kwin 5.27)',
    rig: 'kwin',
    backend: 'XWayland',
    args: ['--backend=x11'],
    // kwin keeps the window wholly on screen: asked half out, it stays at 1560,660.
    tuck: 'on screen',
    throwPath: { dx: -480, steps: 8, stepMs: 16 },
    known: {
      'click-through': NO_INPUT_SHAPE,
      'throw, tuck': 'the drag passes; a fast release through the injected pointer reached the left edge in one run of two and stopped 109 px short of it in the other',
    },
  },
  {
    desktop: 'KDE Plasma (kwin 5.27)',
    rig: 'kwin',
    backend: 'layer shell',
    args: ['--backend=layer-shell'],
    tuck: 'half out',
    layer: true,
    throwPath: { dx: -480, steps: 8, stepMs: 16 },
    known: { drag: KWIN_HELD_POINTER, 'throw, tuck': KWIN_HELD_POINTER },
  },
  // Debian 13's desktops, started inside its root (scripts/debian13-root.sh).
  {
    desktop: 'GNOME (GNOME Shell 48)', rig: 'gnome', root: DEBIAN13_ROOT, backend: 'XWayland', args: [], tuck: 'on screen',
    throwPath: { dx: -450, steps: 3, stepMs: 8 },
    known: { 'throw, tuck': UNSETTLED_THROW },
  },
  {
    desktop: 'wlroots (sway 1.10)', rig: 'sway', root: DEBIAN13_ROOT, backend: 'XWayland', args: ['--backend=x11'], tuck: 'half out',
    throwPath: { dx: -480, steps: 8, stepMs: 16 },
    known: { 'throw, tuck': UNSETTLED_THROW },
  },
  {
    desktop: 'wlroots (sway 1.10)',
    rig: 'sway',
    root: DEBIAN13_ROOT,
    backend: 'layer shell',
    args: ['--backend=layer-shell'],
    tuck: 'half out',
    layer: true,
    throwPath: { dx: -480, steps: 8, stepMs: 16 },
    known: { 'throw, tuck': UNSETTLED_THROW },
  },
  {
    desktop: 'KDE Plasma (kwin 6.3)',
    rig: 'kwin',
    root: DEBIAN13_ROOT,
    backend: 'XWayland',
    args: ['--backend=x11'],
    tuck: 'on screen',
    throwPath: { dx: -480, steps: 8, stepMs: 16 },
    known: { 'throw, tuck': UNSETTLED_THROW },
  },
  {
    desktop: 'KDE Plasma (kwin 6.3)',
    rig: 'kwin',
    root: DEBIAN13_ROOT,
    backend: 'layer shell',
    args: ['--backend=layer-shell'],
    tuck: 'half out',
    layer: true,
    throwPath: { dx: -480, steps: 8, stepMs: 16 },
    known: { drag: KWIN_HELD_POINTER, 'throw, tuck': KWIN_HELD_POINTER },
  },
];
const SCREEN = { width: 1920, height: 1080 };
const ONLY = process.env.PEMI_WAYLAND_RIGS?.split(',').filter(Boolean);
// e.g. PEMI_WAYLAND_BACKENDS='layer shell' runs only the native rows.
const ONLY_BACKENDS = process.env.PEMI_WAYLAND_BACKENDS?.split(',').filter(Boolean);
// e.g. PEMI_WAYLAND_DEBIAN=13 runs only the desktops inside the Debian 13 root.
const ONLY_DEBIAN = process.env.PEMI_WAYLAND_DEBIAN?.split(',').filter(Boolean);
const debianOf = (row) => (row.root ? '13' : '12');
const NOT_ROOT = process.getuid?.() !== 0 &&
  'the Wayland desktops need root (sway runs as a user the harness creates, GNOME Shell and kwin as root)';

const near = (a, b, tolerance = 2) => Math.abs(a - b) <= tolerance;

// Where the pet's window is: its X window on the X side; a layer surface as
// the shell places it (margins on its output), asked through the page's bridge.
async function geometry({ rig, pet, id, row }) {
  if (!row.layer) return rig.geometry(id);
  const g = await inPage(pet, `const w = window.__PEMI__.window.getCurrent();
    const [p, s] = await Promise.all([w.outerPosition(), w.outerSize()]);
    return { x: p.x, y: p.y, width: s.width, height: s.height };`);
  if (!g || g.thrown) throw new Error(`the shell did not say where the window is: ${JSON.stringify(g)}`);
  return g;
}

// The window's geometry once it has stopped moving.
async function resting(ctx, { quietMs = 400, limitMs = 30000 } = {}) {
  if (!ctx.row.layer) return restingGeometry(ctx.rig, ctx.id, { quietMs, limitMs });
  let last = await geometry(ctx);
  return waitFor('the window to rest', async () => {
    await sleep(quietMs);
    const now = await geometry(ctx);
    const same = JSON.stringify(now) === JSON.stringify(last);
    last = now;
    return same && now;
  }, { limitMs });
}
const pressesAfter = async (below, count) =>
  waitFor('a press on the window underneath', () => below.presses.length > count, { limitMs: 5000 }).then(() => true, () => false);

// Where a pet at rest in the bottom-right corner is, by the row's tuck.
function cornerPlace(row, g) {
  const c = centreOf(g);
  if (row.tuck === 'half out') return near(c.x, SCREEN.width - INSET, 1) && near(c.y, SCREEN.height - INSET, 1);
  return g.x + g.width <= SCREEN.width && g.y + g.height <= SCREEN.height && g.x + g.width > SCREEN.width - 40 &&
    g.y + g.height > SCREEN.height - 40;
}

// The page's model of the window comes to agree with where the window really
// is (a refused move is noticed 300 ms after the page's last request).
async function modelAgrees(pet, g) {
  let model;
  await waitFor('the page to know where its window is', async () => {
    model = await pageModel(pet);
    return model && near(model.x, g.x) && near(model.y, g.y);
  }, { limitMs: 5000 }).catch(() => {
    assert.fail(`the page's model ${JSON.stringify(model)} is where the window is: ${JSON.stringify(g)}`);
  });
}

const FEATURES = [
  {
    column: 'starts, transparent, undecorated',
    name: 'starts in the bottom-right corner, undecorated, transparent around the orb',
    async run(ctx) {
      const { rig, row, pet } = ctx;
      const g = await resting(ctx, { limitMs: 60000 });
      assert.ok(cornerPlace(row, g), `in the corner (${row.tuck}): ${JSON.stringify(g)}`);
      await modelAgrees(pet, g);
      const c = centreOf(g);
      const pixels = await orbShown(rig, c);
      await rig.screenshot(artifactPath(`wayland-${row.rig}-start.png`));
      assert.ok(sameColour(pixels.at(g.x + 12, g.y + 12), BELOW_RGB), 'the window underneath shows through the corner');
      assert.ok(sameColour(pixels.at(Math.round(c.x), g.y - 6), BELOW_RGB), 'no title bar above the window');
      assert.ok(sameColour(pixels.at(g.x - 6, Math.round(c.y)), BELOW_RGB), 'no border beside it');
      if (row.layer) {
        // Past the screen's corner, as the tuck puts it: a layer surface may reach beyond its output.
        assert.ok(g.x + g.width > SCREEN.width && g.y + g.height > SCREEN.height, `past the corner: ${JSON.stringify(g)}`);
      }
      const managed = (await rig.windows()).filter((w) => w.title === 'Pemi');
      assert.ok(managed.every((w) => w.floating !== false), `not tiled: ${JSON.stringify(managed)}`);
    },
  },
  {
    column: 'above others',
    name: 'stays above a Wayland window that is clicked, raised and focused',
    async run(ctx) {
      const { rig } = ctx;
      await rig.clickAt(300, 400);
      await sleep(1500);
      const c = centreOf(await geometry(ctx));
      await orbShown(rig, c);
    },
  },
  {
    column: 'full screen covers it',
    name: 'a Wayland window gone full screen covers the pet, which shows again when it leaves full screen',
    // The top layer lies under full-screen windows: the compositor steps the pet aside.
    only: (row) => (row.layer && row.rig === 'sway' ? null : 'measured on the layer surface on sway only'),
    async run(ctx) {
      const { rig } = ctx;
      const c = centreOf(await geometry(ctx));
      const orbPixel = async () => (await rig.pixels()).at(Math.round(c.x), Math.round(c.y));
      await rig.swaymsg('[title="^below$"]', 'fullscreen', 'enable');
      try {
        await waitFor('the full-screen window over the orb', async () => sameColour(await orbPixel(), BELOW_RGB), { limitMs: 10000, everyMs: 500 });
      } finally {
        await rig.swaymsg('[title="^below$"]', 'fullscreen', 'disable');
      }
      await orbShown(rig, c);
    },
  },
  {
    column: 'click-through',
    name: 'a click outside the orb reaches the Wayland window underneath',
    async run(ctx) {
      const { rig, below } = ctx;
      const g = await geometry(ctx);
      const count = below.presses.length;
      await rig.clickAt(g.x + 12, g.y + 12, 400);
      assert.ok(await pressesAfter(below, count), 'the window underneath got the click');
    },
  },
  {
    column: 'poke',
    name: 'a click on the orb pokes, and the window underneath does not get it',
    async run(ctx) {
      const { rig, pet, below } = ctx;
      const c = centreOf(await geometry(ctx));
      const said = await pet.execute('return window.__said.length');
      const count = below.presses.length;
      await rig.pointerTo(c.x + 8, c.y);
      await rig.clickAt(c.x, c.y, 400);
      await waitFor('Pemi to say something', async () => (await pet.execute('return window.__said.length')) > said, { limitMs: 10000 });
      assert.equal(below.presses.length, count, 'the click stayed with Pemi');
    },
  },
  {
    column: 'eyes follow',
    name: 'the eyes follow the pointer over its own window',
    async run(ctx) {
      const { rig, pet } = ctx;
      const c = centreOf(await geometry(ctx));
      const lookX = () => pet.execute('return window.__PEMI_DEBUG__.S.lookTarget.x');
      await rig.pointerTo(c.x - 70, c.y);
      await waitFor('a look to the left', async () => (await lookX()) < -0.05, { limitMs: 5000 });
      await rig.pointerTo(c.x + 70, c.y);
      await waitFor('a look to the right', async () => (await lookX()) > 0.05, { limitMs: 5000 });
    },
  },
  {
    column: 'stroll',
    name: 'the stroll moves the window along the edge',
    async run(ctx) {
      const { rig, pet } = ctx;
      await rig.pointerTo(SCREEN.width / 2, 200);
      const start = centreOf(await resting(ctx));
      const focus = (await pet.execute('return window.Pemi.getLook().focus')) ?? 'calm';
      // "motion" focus runs the same lap at once instead of after 30 s alone.
      await pet.execute("window.Pemi.applyFocus('motion');");
      try {
        await waitFor('the window to stroll', async () => {
          const c = centreOf(await geometry(ctx));
          return Math.hypot(c.x - start.x, c.y - start.y) > 20;
        }, { limitMs: 20000 });
      } finally {
        await pet.execute('window.Pemi.applyFocus(arguments[0]);', [focus]);
      }
    },
  },
  {
    column: 'drag',
    name: 'a drag carries the window where the pointer leads',
    async run(ctx) {
      const { rig } = ctx;
      let g = await resting(ctx);
      const from = centreOf(g);
      const to = { x: SCREEN.width / 2, y: SCREEN.height / 2 };
      await dragOrb(rig, ctx.id, gently(line(to.x - from.x, to.y - from.y, 16)), { from: g, stepMs: 40, wait: false });
      g = await resting(ctx);
      const dropped = centreOf(g);
      assert.ok(near(dropped.x, to.x, 4) && near(dropped.y, to.y, 4), `carried to ${JSON.stringify(to)}: ${JSON.stringify(dropped)}`);
    },
  },
  {
    column: 'throw, tuck',
    name: 'a throw sends the window to the left edge, where it tucks',
    async run(ctx) {
      const { rig, row, pet } = ctx;
      let g = await resting(ctx);
      const fling = row.throwPath ?? { dx: -300, steps: 5, stepMs: 12 };
      await dragOrb(rig, ctx.id, line(fling.dx, 0, fling.steps), { from: g, stepMs: fling.stepMs, wait: false });
      await sleep(500);
      g = await resting(ctx, { quietMs: 600 });
      if (row.layer) await orbShown(rig, centreOf(g));
      if (row.tuck === 'half out') assert.ok(near(centreOf(g).x, INSET, 1), `tucked into the left edge: ${JSON.stringify(g)}`);
      else assert.ok(near(g.x, 0, 1), `against the left edge: ${JSON.stringify(g)}`);
      await modelAgrees(pet, g);
    },
  },
  {
    column: 'command door',
    name: 'the command door reaches the pet over the session bus',
    async run({ rig, pet }) {
      const look = await runDoor(rig, ['look']);
      assert.equal(look.code, 0, look.stderr);
      assert.equal(typeof JSON.parse(look.stdout).recovery, 'number');
      const said = await runDoor(rig, ['say', 'Hello from the door.']);
      assert.equal(said.code, 0, said.stderr);
      await waitFor('the line said', async () => (await pet.execute('return window.__said')).includes('Hello from the door.'));
    },
  },
  {
    column: 'chat typing',
    name: 'the chat opens at 380 × 560 and its field takes typing',
    async run(ctx) {
      const { rig, row, pet } = ctx;
      // Wherever the stroll left it, the user brings it to the middle first,
      // so the launcher is on screen.
      let g = await resting(ctx);
      const from = centreOf(g);
      const to = { x: SCREEN.width / 2, y: SCREEN.height / 2 };
      await dragOrb(rig, ctx.id, gently(line(to.x - from.x, to.y - from.y, 16)), { from: g, stepMs: 40, wait: false });
      g = await resting(ctx);
      const c = centreOf(g);
      await rig.pointerTo(c.x + 10, c.y + 10);
      await rig.pointerTo(c.x, c.y);
      await waitFor('the launcher', () => pet.execute("return document.body.classList.contains('ctrl-show')"), { limitMs: 5000 });
      const chatOpen = () => pet.execute("return !document.getElementById('teach').classList.contains('closed')");
      for (let attempt = 1; !(await chatOpen()); attempt++) {
        const tab = await elementOnScreen(pet, g, 'teachTab');
        await rig.clickAt(tab.x, tab.y, 400);
        const opened = await waitFor('the chat to open', chatOpen, { limitMs: 5000 }).catch(() => false);
        if (!opened && attempt === 3) throw new Error('the chat did not open');
      }
      g = await waitFor('the window at 380 × 560', async () => {
        const now = await geometry(ctx);
        return now.width === 380 && now.height === 560 && now;
      });
      await sleep(600);
      g = await geometry(ctx);
      await rig.screenshot(artifactPath(`wayland-${row.rig}-chat.png`));
      const field = await elementOnScreen(pet, g, 'teachInput');
      await rig.clickAt(field.x, field.y, 400);
      await sleep(500); // the focus moves to the field
      await rig.type('hello pemi');
      const typed = () => pet.execute(`const field = document.getElementById('teachInput');
        return { value: field.value, focused: document.activeElement === field, pageFocused: document.hasFocus() };`);
      await waitFor('the typed text in the field', async () => (await typed()).value === 'hello pemi', { limitMs: 8000 })
        .catch(async (error) => {
          throw new Error(`${error.message}: ${JSON.stringify(await typed())}`);
        });
    },
  },
];
const outcomes = [];

after(async () => {
  if (outcomes.length) await writeTable(TABLE_FILE, FEATURES.map((f) => f.column), outcomes);
});

for (const r of ROWS) {
  const skip = NOT_ROOT || (ONLY && !ONLY.includes(r.rig) && `not among PEMI_WAYLAND_RIGS`) ||
    (ONLY_BACKENDS && !ONLY_BACKENDS.includes(r.backend) && 'not among PEMI_WAYLAND_BACKENDS') ||
    (ONLY_DEBIAN && !ONLY_DEBIAN.includes(debianOf(r)) && 'not among PEMI_WAYLAND_DEBIAN') ||
    (r.root && rootMissing(r.root)) ||
    undefined; // node's runner marks a suite skipped on any value but undefined or false, null too
  describe(`${r.desktop} through ${r.backend}`, { skip, todo: r.todo }, () => {
    const ctx = { row: r };
    const outcome = {
      desktop: r.desktop,
      backend: r.backend,
      cells: {},
      notes: [...(r.todo ? [r.todo] : []), ...Object.entries(r.known ?? {}).map(([column, why]) => `${column}: ${why}`)],
    };

    before(async () => {
      outcomes.push(outcome);
      ctx.rig = await startRig(r.rig, { ...SCREEN, root: r.root });
      ctx.below = await ctx.rig.openBelow();
      Object.assign(ctx, await startPetOn(ctx.rig, { args: r.args, layer: r.layer }));
    });

    after(async () => {
      if (ctx.pet) await closePet(ctx.rig, ctx.pet).catch(() => {});
      await ctx.rig?.close();
      await ctx.home?.remove();
    });

    for (const feature of FEATURES) {
      // One of skip or todo: a skipped test that a failed set-up cancels counts as a failure.
      const notHere = r.todo ? null : feature.only?.(r) ?? null;
      const options = notHere ? { skip: notHere } : { todo: r.todo ?? r.known?.[feature.column] };
      test(feature.name, options, async () => {
        if (!ctx.pet) throw new Error('the pet did not start');
        try {
          await feature.run(ctx);
          outcome.cells[feature.column] = '✓';
        } catch (error) {
          outcome.cells[feature.column] = '✗';
          throw error;
        }
      });
    }
  });
}
