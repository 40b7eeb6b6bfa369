import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, shutdown, readStorage, advance } from './lib/harness.mjs';
import { pauseClock } from './lib/orb-gl.mjs';
import { fakeShell, shellSetup, shellWindow } from './lib/fake-shell.mjs';

// The window choreography against a stand-in for the shell's bridge, on the
// page's fake clock: exact numbers for what the real-shell tests can only
// watch from outside.

after(shutdown);

const PET = { width: 360, height: 420 };
const MAIN = { x: 0, y: 0, w: 1920, h: 1080 };
const SIDE = { x: 1920, y: 200, w: 1280, h: 720 };

async function petInShell({ storage, ...desktop } = {}) {
  const opened = await openPage({
    viewport: PET, clock: true, storage, initScripts: [shellSetup(desktop), fakeShell],
  });
  await pauseClock(opened.page);
  await advance(opened.page, 300, 300); // boot placement and the first frames
  return opened;
}

const S = (page, names) => page.evaluate((keys) => {
  const view = window.__PEMI_DEBUG__.S;
  return Object.fromEntries(keys.map((k) => [k, view[k]]));
}, names);

// Presses the orb's centre and moves by (dx, dy) CSS pixels in `steps`,
// `gapMs` of real time apart (the drag's speed is measured on the events'
// own clock), without releasing.
async function pressAndMove(page, dx, dy, steps, gapMs) {
  await page.mouse.move(PET.width / 2, PET.height / 2);
  await page.mouse.down();
  for (let i = 1; i <= steps; i++) {
    await page.mouse.move(PET.width / 2 + (dx * i) / steps, PET.height / 2 + (dy * i) / steps);
    await new Promise((r) => setTimeout(r, gapMs));
  }
}

test('boot restores the stored width and tucks the window bottom-right on its own monitor', async () => {
  const rows = [
    // name, desktop and storage, asked size, expected centre
    ['defaults', {}, [360, 420], [1920 - 44, 1080 - 44]],
    ['a stored width of 120', { storage: { 'talvek:pet:size': 120 } }, [120, 140], [1920 - 44, 1080 - 44]],
    ['a stored width beyond 640', { storage: { 'talvek:pet:size': 5000 } }, [640, 747], [1920 - 44, 1080 - 44]],
    ['pinned', { storage: { 'talvek:pet:frozen': true } }, [360, 420], [1920 - 44, 1080 - 44]],
    ['at scale 2', { scale: 2 }, [360, 420], [1920 - 88, 1080 - 88]],
    ['on a monitor away from (0, 0)', { monitors: [MAIN, SIDE], position: { x: 2200, y: 400 } }, [360, 420], [3200 - 44, 920 - 44]],
  ];
  for (const [name, opts, size, centre] of rows) {
    const { page, errors, close } = await petInShell(opts);
    const win = await shellWindow(page);
    const sizes = await page.evaluate(() => window.__fakeShell.sizes);
    await close();
    assert.deepEqual(errors, [], name);
    // The start placement, and the chat's closed state applied at start, each
    // ask for the pet size once.
    assert.deepEqual(sizes, [size, size], name);
    // An odd height puts the centre half a pixel off the rounded position.
    assert.ok(Math.abs(win.cx - centre[0]) <= 0.5 && Math.abs(win.cy - centre[1]) <= 0.5, `${name}: ${win.cx},${win.cy}`);
  }
});

test('a drag moves the window by the pointer times the scale; the orb never leaves the monitor', async () => {
  for (const scale of [1, 2]) {
    const { page, close } = await petInShell({ scale });
    const start = await shellWindow(page);
    await pressAndMove(page, -40, -30, 4, 30);
    const moved = await shellWindow(page);
    await pressAndMove(page, 0, 0, 0, 0); // the press goes on from where it is
    await page.mouse.move(-4000, 0, { steps: 4 });
    const stopped = await shellWindow(page);
    await page.mouse.up();
    await close();
    assert.deepEqual([moved.x - start.x, moved.y - start.y], [-40 * scale, -30 * scale], `scale ${scale}`);
    assert.equal(stopped.cx, 0, `scale ${scale}: the centre stops on the monitor's left edge`);
  }
});

test('a throw is capped at 90 px a frame, bounces back at 0.6 with a squish, and tucks; a slow release never throws', async () => {
  const { page, close } = await petInShell({ position: { x: 800, y: 300 } });
  await pressAndMove(page, -600, 0, 6, 20);
  await page.mouse.up();
  const before = (await page.evaluate(() => window.__fakeShell.moves.length));
  await page.clock.runFor(16);
  // The throw's first step is sent at the release itself.
  const firstStep = await page.evaluate((n) => window.__fakeShell.moves.slice(n - 2, n), before);
  await advance(page, 3000, 3000);
  const moves = await page.evaluate((n) => window.__fakeShell.moves.slice(n), before);
  const rest = await shellWindow(page);
  const { pokeVel, hop } = await S(page, ['pokeVel', 'hop']);

  // Gently now: a pixel at a time, slowly, in the middle of the screen.
  await page.evaluate(() => Object.assign(window.__fakeShell, { x: 780, y: 330 }));
  await page.mouse.move(PET.width / 2, PET.height / 2);
  await page.mouse.down();
  await advance(page, 50, 50); // the refresh at the press lands
  for (let i = 1; i <= 6; i++) {
    await page.mouse.move(PET.width / 2 - i, PET.height / 2);
    await new Promise((r) => setTimeout(r, 60));
  }
  const dropped = await shellWindow(page);
  await page.mouse.up();
  await advance(page, 1000, 1000);
  const afterDrop = await shellWindow(page);
  await close();

  assert.equal(firstStep[1][0] - firstStep[0][0], -90, `the first step is capped: ${JSON.stringify(firstStep)}`);
  const xs = moves.map(([x]) => x);
  const hit = xs.indexOf(-180);
  assert.ok(hit > 0, `the centre reached the left edge: ${xs}`);
  const inbound = xs[hit - 1] - xs[hit - 2];
  const outbound = xs[hit + 1] - xs[hit];
  assert.ok(Math.abs(outbound - -0.6 * 0.94 * inbound * 0.94) <= 2, `bounced at 0.6: in ${inbound}, out ${outbound}`);
  assert.ok(pokeVel !== 0 || hop > 0, 'the orb squished at the hit');
  assert.ok(Math.abs(rest.cx - 44) <= 1, `tucked against the left edge: ${rest.cx}`);
  assert.deepEqual(afterDrop, dropped, 'a slow release neither throws nor, far from the edges, tucks');
});

test('a press taken away ends the drag: no poke, no throw, and a carried window eases into its tuck', async () => {
  const takeAway = {
    pointercancel: () => document.getElementById('scene').dispatchEvent(
      new PointerEvent('pointercancel', { pointerId: 1, pointerType: 'mouse', bubbles: true })),
    lostpointercapture: () => document.getElementById('scene').releasePointerCapture(1),
  };
  for (const [how, fn] of Object.entries(takeAway)) {
    const { page, errors, close } = await petInShell();
    await advance(page, 12000, 1000); // the greeting has come and gone
    await page.evaluate(() => window.Pemi.say('Before the press.'));
    // From the bottom-right tuck, quickly up and to the left: 100 px above
    // the bottom edge, far from the others.
    await pressAndMove(page, -300, -100, 6, 20);
    const carried = await shellWindow(page);
    await page.evaluate(fn);
    // The button is still down: the pointer goes on (a lost capture is
    // reported before the next pointer event at the latest), and is released.
    await page.mouse.move(PET.width / 2 - 200, PET.height / 2, { steps: 4 });
    await page.clock.runFor(50);
    const ended = await S(page, ['winDragging', 'dragging']);
    await page.mouse.up();
    await advance(page, 1500, 1500);
    const rest = await shellWindow(page);
    const line = await page.evaluate(() => document.querySelector('#bubble .txt').textContent);
    await close();
    assert.deepEqual(errors, [], how);
    assert.deepEqual(ended, { winDragging: false, dragging: false }, `${how}: the press is over`);
    assert.equal(line, 'Before the press.', `${how}: no poke`);
    assert.equal(rest.cx, carried.cx, `${how}: not thrown, and not carried on after the press ended`);
    assert.ok(Math.abs(rest.cy - (1080 - 44)) <= 1, `${how}: tucked against the bottom edge: ${rest.cy}`);
  }
});

test('a double-click pins: drags leave the window still, a tap pokes, and the pin is stored', async () => {
  const { page, close } = await petInShell();
  await page.mouse.dblclick(PET.width / 2, PET.height / 2);
  const pinned = await page.evaluate(() => ({
    line: document.querySelector('#bubble .txt').textContent,
    look: window.Pemi.getLook().frozen,
    pinnedClass: document.getElementById('stage').classList.contains('pinned'),
  }));
  const before = await shellWindow(page);
  const movesBefore = await page.evaluate(() => window.__fakeShell.moves.length);
  await pressAndMove(page, -200, -100, 5, 20);
  await page.mouse.up();
  await advance(page, 1000, 1000);
  const after = await shellWindow(page);
  const movesAfter = await page.evaluate(() => window.__fakeShell.moves.length);
  await page.mouse.click(PET.width / 2, PET.height / 2);
  const poked = await page.evaluate(() => document.querySelector('#bubble .txt').textContent);
  const stored = await readStorage(page);
  await page.evaluate(() => window.Pemi.toggleFrozen());
  const freed = await page.evaluate(() => [document.querySelector('#bubble .txt').textContent, window.Pemi.getLook().frozen]);
  await close();
  assert.deepEqual(pinned, { line: 'Pinned — I\'ll stay right here. Double-click to set me free.', look: true, pinnedClass: true });
  assert.deepEqual(after, before);
  assert.equal(movesAfter, movesBefore, 'nothing was sent to the window');
  assert.ok(poked && !poked.startsWith('Pinned'), `a tap still pokes: ${poked}`);
  assert.equal(stored['talvek:pet:frozen'], 'true');
  assert.deepEqual(freed, ['Free to roam again. Double-click to pin me down.', false]);
});

test('left alone for 30 s the pet strolls clockwise along the edge, a lap a minute at 30 fps; a poke stops it', async () => {
  const { page, close } = await petInShell();
  await advance(page, 25000, 1000);
  const early = await S(page, ['patrolP']);
  await advance(page, 8000, 2000);
  const a = await S(page, ['patrolP', 'lookTarget']);
  await page.clock.runFor(1000);
  const b = await S(page, ['patrolP', 'lookTarget']);
  const win = await shellWindow(page);
  await page.mouse.click(PET.width / 2, PET.height / 2);
  await page.clock.runFor(100);
  const poked = await S(page, ['patrolP']);
  await close();

  assert.equal(early.patrolP, null, 'not before 30 s');
  // Per = 2 × (1920 + 1050) = 5940: 99 px a second.
  assert.ok(Math.abs(b.patrolP - a.patrolP - 99) < 2, `speed ${b.patrolP - a.patrolP}`);
  // It set off from the bottom-right corner: down the right edge, then left along the bottom.
  assert.ok(b.patrolP > 1920 + 1050 && b.patrolP < 2 * 1920 + 1050, `on the bottom edge: ${b.patrolP}`);
  assert.deepEqual([b.lookTarget.x, b.lookTarget.y], [-0.5, 0], 'looking where it heads');
  assert.ok(Math.abs(win.cy - 1080) < 5, `the centre rides the bottom edge: ${win.cy}`);
  assert.equal(poked.patrolP, null, 'a poke stops the stroll');
});

test('the motion focus laps all the time, an hour a lap at "hour"; reduced motion never strolls', async () => {
  const { page, close } = await petInShell({ storage: { 'talvek:pet:focus': 'motion', 'talvek:pet:lappace': 'hour' } });
  await advance(page, 10000, 1000); // the start greeting's bubble has gone
  const a = (await S(page, ['patrolP'])).patrolP;
  await page.clock.runFor(2000);
  const b = (await S(page, ['patrolP'])).patrolP;
  await close();
  assert.ok(a !== null && Math.abs(b - a - 2 * 1.65) < 0.1, `an hour lap moves 1.65 px a second: ${b - a}`);

  const still = await openPage({
    viewport: PET, clock: true, reducedMotion: true,
    storage: { 'talvek:pet:focus': 'motion' }, initScripts: [shellSetup(), fakeShell],
  });
  await pauseClock(still.page);
  await advance(still.page, 1000, 1000);
  const placed = await shellWindow(still.page);
  await advance(still.page, 40000, 1000);
  const later = await shellWindow(still.page);
  const { patrolP } = await S(still.page, ['patrolP']);
  await still.close();
  assert.equal(patrolP, null);
  assert.deepEqual(later, placed, 'the window stays where the start put it');
});

test('sizing: the size keys and the pinch are aspect-locked, clamped to 96–640 and stored', async () => {
  const { page, close } = await petInShell();
  const sizes = () => page.evaluate(() => window.__fakeShell.sizes.slice(2));
  for (let i = 0; i < 3; i++) await page.keyboard.press('+');
  const plus = await sizes();
  await page.mouse.move(PET.width / 2, PET.height / 2);
  await page.keyboard.down('Control');
  await page.mouse.wheel(0, 2000); // a pinch far smaller
  await page.mouse.wheel(0, 100); // and again at the smallest
  await page.keyboard.up('Control');
  const pinched = await sizes();
  const stored = (await readStorage(page))['talvek:pet:size'];
  const recovery = await page.evaluate(() => window.Pemi.getLook().recovery);
  await close();
  assert.deepEqual(plus, [[384, 448], [408, 476], [432, 504]]);
  assert.deepEqual(pinched.slice(3), [[96, 112], [96, 112]]);
  assert.equal(stored, '96');
  assert.equal(recovery, 78, 'a pinch leaves the score alone');
});

test('the chat size keeps the window on its monitor; closing restores the pet size and tucks it', async () => {
  const rows = [
    // desktop, where the window is before the chat opens (top-left), scale
    [{ monitors: [MAIN] }, null, 1],
    [{ monitors: [MAIN] }, { x: 200, y: -100 }, 1],
    [{ monitors: [MAIN, SIDE], position: { x: 2200, y: 400 } }, null, 1],
    [{ scale: 2, monitors: [{ x: 0, y: 0, w: 3840, h: 2160 }] }, null, 2],
  ];
  for (const [desktop, placeAt, scale] of rows) {
    const { page, close } = await petInShell(desktop);
    if (placeAt) await page.evaluate((p) => Object.assign(window.__fakeShell, p), placeAt);
    const mon = (desktop.monitors ?? [MAIN])[desktop.position ? 1 : 0];
    await page.evaluate(() => window.Pemi.petChatWindow(true));
    await advance(page, 50, 50);
    const open = await shellWindow(page);
    await page.evaluate(() => window.Pemi.petChatWindow(false));
    await page.clock.runFor(69);
    const early = await shellWindow(page);
    await page.clock.runFor(2);
    const closed = await shellWindow(page);
    await close();
    const name = JSON.stringify({ desktop, placeAt });
    assert.deepEqual([open.w, open.h], [380 * scale, 560 * scale], name);
    if (placeAt) assert.deepEqual([open.x, open.y], [200, 30], `${name}: 30 px below the top`);
    else assert.deepEqual([open.x + open.w, open.y + open.h], [mon.x + mon.w - 10 * scale, mon.y + mon.h - 10 * scale], name);
    assert.deepEqual([early.w, early.h], [360 * scale, 420 * scale], `${name}: the pet size at once`);
    assert.deepEqual([closed.cx, closed.cy], [mon.x + mon.w - 44 * scale, mon.y + mon.h - 44 * scale], `${name}: tucked after 70 ms`);
  }
});

test('a drag carries the orb onto the next monitor, whose edges it then keeps to', async () => {
  const { page, close } = await petInShell({ monitors: [MAIN, SIDE], position: { x: 1000, y: 400 } });
  // Tucked bottom-right of the first monitor: carry it up and over to the second.
  await page.mouse.move(PET.width / 2, PET.height / 2);
  await page.mouse.down();
  await advance(page, 50, 50);
  for (const [x, y] of [[-100, -300], [200, -300], [700, -300], [1200, -300]]) {
    await page.mouse.move(PET.width / 2 + x, PET.height / 2 + y, { steps: 2 });
  }
  const carried = await shellWindow(page);
  await page.mouse.move(PET.width / 2 + 5000, PET.height / 2 - 300, { steps: 2 });
  const stopped = await shellWindow(page);
  // Still for a moment (a pixel back and forth), so the release only drops it.
  // The page's clock moves on with it: the release reads the pointer's speed
  // from its events' times.
  for (let i = 0; i < 20; i++) {
    await page.mouse.move(PET.width / 2 + 5000 + (i % 2), PET.height / 2 - 300);
    await advance(page, 40, 40);
  }
  await page.mouse.up();
  await advance(page, 1500, 1500);
  const tucked = await shellWindow(page);
  await close();
  assert.ok(carried.cx > 1920, `over on the second monitor: ${carried.cx}`);
  assert.equal(stopped.cx, 3200, 'the second monitor\'s right edge stops it');
  assert.ok(Math.abs(tucked.cx - (3200 - 44)) <= 1, `and it tucks against that edge: ${tucked.cx}`);
});

test('a lost window comes back: the monitor under it goes, or a reset asks for it', async () => {
  const { page, close } = await petInShell({ monitors: [MAIN, SIDE], position: { x: 2200, y: 400 } });
  await page.evaluate(() => window.Pemi.setFrozen(true));
  await page.evaluate(() => {
    window.__fakeShell.monitors = window.__fakeShell.monitors.slice(0, 1);
    window.dispatchEvent(new CustomEvent('pemi:monitors-changed'));
  });
  await advance(page, 100, 100);
  const back = await shellWindow(page);
  await page.keyboard.press('+');
  await page.evaluate(() => window.dispatchEvent(new CustomEvent('pemi:reset')));
  await advance(page, 100, 100);
  const reset = await shellWindow(page);
  const look = await page.evaluate(() => window.Pemi.getLook());
  await close();
  assert.deepEqual([back.cx, back.cy], [1920 - 44, 1080 - 44], 'tucked on the monitor that is left, pinned or not');
  assert.deepEqual([reset.w, reset.h, reset.cx, reset.cy], [360, 420, 1920 - 44, 1080 - 44]);
  assert.equal(look.frozen, false, 'a reset frees the pet');
});

test('a monitor change leaves a pinned pet where it is, tucks a tucked one against the new edges, brings back a lost one', async () => {
  const BIG = { x: 0, y: 0, w: 2560, h: 1440 };
  const BESIDE = { x: 2560, y: 0, w: 1280, h: 720 };
  const rows = [
    // name, carried by (from the bottom-right tuck), pinned, monitors after,
    // expected centre after (null: where it was)
    ['pinned in the corner', null, true, [BIG, BESIDE], [null, null]],
    ['pinned mid-screen', [-900, -500], true, [BIG, BESIDE], [null, null]],
    ['free mid-screen', [-900, -500], false, [BIG, BESIDE], [null, null]],
    ['tucked bottom-right', null, false, [BIG, BESIDE], [2516, 1396]],
    ['tucked against the right edge', [0, -536], false, [BIG], [2516, null]],
    ['tucked bottom-right, the monitor smaller', null, false, [{ x: 0, y: 0, w: 1280, h: 720 }], [1236, 676]],
    ['pinned, its monitor gone', [0, -536], true, [BESIDE], [3840 - 44, 720 - 44]],
  ];
  for (const [name, carry, pinned, after, centre] of rows) {
    const { page, errors, close } = await petInShell();
    if (carry) {
      await pressAndMove(page, carry[0], carry[1], 10, 20);
      // Still for a moment (a pixel back and forth), so the release only drops it.
      for (let i = 0; i < 20; i++) {
        await page.mouse.move(PET.width / 2 + carry[0] + (i % 2), PET.height / 2 + carry[1]);
        await new Promise((r) => setTimeout(r, 40));
      }
      await page.mouse.up();
      await advance(page, 1500, 1500);
    }
    if (pinned) await page.evaluate(() => window.Pemi.setFrozen(true));
    const before = await shellWindow(page);
    await page.evaluate((monitors) => {
      window.__fakeShell.monitors = monitors;
      window.dispatchEvent(new CustomEvent('pemi:monitors-changed'));
    }, after);
    await advance(page, 1000, 1000);
    const now = await shellWindow(page);
    const frozen = await page.evaluate(() => window.Pemi.getLook().frozen);
    await close();
    assert.deepEqual(errors, [], name);
    assert.equal(frozen, pinned, name);
    if (centre[0] === null) assert.deepEqual(now, before, `${name}: not moved at all`);
    const [cx, cy] = [centre[0] ?? before.cx, centre[1] ?? before.cy];
    assert.ok(Math.abs(now.cx - cx) <= 1 && Math.abs(now.cy - cy) <= 1,
      `${name}: the centre is at ${now.cx},${now.cy} (was ${before.cx},${before.cy})`);
  }
});

test('a reset with the chat open folds the chat away, and its remembered width does not undo the reset', async () => {
  const { page, errors, close } = await petInShell();
  for (let i = 0; i < 3; i++) await page.keyboard.press('+');
  await page.evaluate(() => document.getElementById('teachTab').click());
  await advance(page, 100, 100);
  const open = await shellWindow(page);
  await page.evaluate(() => window.dispatchEvent(new CustomEvent('pemi:reset')));
  await advance(page, 500, 100);
  const reset = await shellWindow(page);
  const chatClosed = await page.evaluate(() => document.getElementById('teach').classList.contains('closed'));
  const interactive = await page.evaluate(() => window.__fakeShell.interactive.at(-1));
  // The chat once more, opened and closed: the pet comes back at the reset's size.
  await page.evaluate(() => document.getElementById('teachTab').click());
  await advance(page, 100, 100);
  await page.evaluate(() => document.getElementById('teachMin').click());
  await advance(page, 500, 100);
  const again = await shellWindow(page);
  const stored = (await readStorage(page))['talvek:pet:size'];
  await close();
  assert.deepEqual(errors, []);
  assert.deepEqual([open.w, open.h], [380, 560], 'the chat size');
  assert.equal(chatClosed, true, 'the chat folded away');
  assert.equal(interactive, false, 'and the window is back to orb-only clicks');
  assert.deepEqual([reset.w, reset.h, reset.cx, reset.cy], [360, 420, 1920 - 44, 1080 - 44]);
  assert.deepEqual([again.w, again.h, again.cx, again.cy], [360, 420, 1920 - 44, 1080 - 44]);
  assert.equal(stored, '360');
});

test('the page tells the shell what it draws: the bubble while a line is up, the whole window while a panel is open', async () => {
  const { page, errors, close } = await petInShell();
  try {
    const drawn = () => page.evaluate(() => window.__fakeShell.drawn.at(-1));
    await advance(page, 12000, 250); // the greeting's line comes and goes
    assert.deepEqual(await drawn(), { whole: false, bubble: null });

    await page.evaluate(() => window.Pemi.say('A line for the bubble.'));
    await advance(page, 400, 50);
    const talking = await drawn();
    // Its layout box: the show transition's scale runs on real time.
    const box = await page.evaluate(() => {
      const el = document.getElementById('bubble');
      return { x: el.offsetLeft, y: el.offsetTop, width: el.offsetWidth, height: el.offsetHeight };
    });
    assert.equal(talking.whole, false);
    assert.equal(talking.bubble.radius, 18);
    // The box with a few pixels to spare on every side.
    const { x, y, width, height } = talking.bubble;
    assert.ok(x <= box.x && y <= box.y && x + width >= box.x + box.width && y + height >= box.y + box.height,
      `${JSON.stringify(talking.bubble)} holds ${JSON.stringify(box)}`);
    assert.ok(width - box.width <= 10 && height - box.height <= 10, 'and hardly more');

    // Twenty frames more: the box is sent again when the breathing carries the
    // bubble past its slack, now and then, but not per frame.
    const sentBefore = await page.evaluate(() => window.__fakeShell.drawn.length);
    await advance(page, 1000, 50);
    const sentSince = (await page.evaluate(() => window.__fakeShell.drawn)).slice(sentBefore);
    assert.ok(sentSince.every((d) => d.bubble && d.bubble.width === width && d.bubble.height === height),
      `the same box while the same line is up: ${JSON.stringify(sentSince)}`);
    assert.ok(sentSince.length <= 5, `no report per frame while the bubble only breathes with the orb: ${sentSince.length}`);

    await page.evaluate(() => window.Pemi.setUiOpen(true));
    await advance(page, 100, 50);
    assert.deepEqual(await drawn(), { whole: true, bubble: null });
    await page.evaluate(() => window.Pemi.setUiOpen(false));
    await advance(page, 8000, 100); // the line's time is over too
    assert.deepEqual(await drawn(), { whole: false, bubble: null });
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});
