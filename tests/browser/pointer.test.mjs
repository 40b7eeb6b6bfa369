import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useBriefService, openServed, state } from './lib/service-page.mjs';
import { advance } from './lib/harness.mjs';

const svc = useBriefService({ mode: 'live' });

// A page whose first frames have rendered, with the load brief in.
async function ready(opts = {}) {
  const opened = await openServed(svc.origin, { clock: true, ...opts });
  await opened.page.waitForFunction(() => window.__PEMI_DEBUG__.S.brief !== null);
  await opened.page.clock.runFor(100);
  const box = await opened.page.locator('#scene').boundingBox();
  return { ...opened, cx: box.x + box.width / 2, cy: box.y + box.height / 2, box };
}

async function until(ok) {
  while (!ok()) await new Promise((r) => setTimeout(r, 20));
}

const pokes = async (page) => (await state(page, 'briefIdx')).briefIdx;

test('a press that moves up to 6 px is a tap; 7 px is a drag', async () => {
  const rows = [[3, 3, true], [6, 0, true], [0, -6, true], [4, 3, false], [7, 0, false], [-2, 5, false]];
  const { page, errors, close, cx, cy } = await ready();
  for (const [dx, dy, tap] of rows) {
    const before = await pokes(page);
    await page.mouse.move(cx, cy);
    await page.mouse.down();
    await page.mouse.move(cx + dx, cy + dy);
    await page.mouse.up();
    assert.equal((await pokes(page)) - before, tap ? 1 : 0, `${dx},${dy}`);
    await page.mouse.move(cx, cy);
    await page.evaluate(() => window.__PEMI_DEBUG__.S.home.set(0, 0));
    await page.clock.runFor(1000);
  }
  await close();
  assert.deepEqual(errors, []);
});

test('a press on the halo or on a mote neither pokes nor drags', async () => {
  const { page, errors, close, box } = await ready();
  // Screen points of the halo's rim and of a mote lying outside the core, through the scene's own camera.
  const points = await page.evaluate(({ w, h, x0, y0 }) => {
    const { S } = window.__PEMI_DEBUG__;
    const toScreen = (v) => {
      v.project(S.camera);
      return { x: x0 + ((v.x + 1) / 2) * w, y: y0 + ((1 - v.y) / 2) * h };
    };
    const centre = S.pet.position.clone();
    const halo = toScreen(centre.clone().add(new window.THREE.Vector3(1.12, 0, 0)));
    const motes = S.pet.children.find((c) => c.isPoints);
    const pos = motes.geometry.attributes.position;
    let mote = null;
    for (let i = 0; i < pos.count && !mote; i++) {
      const v = new window.THREE.Vector3().fromBufferAttribute(pos, i);
      if (v.z >= 0 && Math.hypot(v.x, v.y) > 1.3 && Math.abs(v.x) < 1.8 && Math.abs(v.y) < 1.5) mote = toScreen(v.applyMatrix4(S.pet.matrixWorld));
    }
    return { halo, mote };
  }, { w: box.width, h: box.height, x0: box.x, y0: box.y });
  assert.ok(points.mote, 'a mote outside the core');
  for (const [name, p] of Object.entries(points)) {
    const before = await state(page, 'briefIdx', 'home');
    await page.mouse.move(p.x, p.y);
    await page.mouse.down();
    const pressed = await page.evaluate(() => document.getElementById('stage').classList.contains('dragging'));
    await page.mouse.move(p.x + 40, p.y + 40);
    await page.mouse.up();
    const afterPress = await state(page, 'briefIdx', 'home', 'dragging');
    assert.equal(pressed, false, name);
    assert.deepEqual(afterPress, { ...before, dragging: false }, name);
  }
  await close();
  assert.deepEqual(errors, []);
});

test('the eyes follow the pointer', async () => {
  const { page, errors, close, box } = await ready({ query: '?pet' });
  const rows = [
    // pointer position in the window, expected gaze target (right and up are positive)
    [box.width * 0.75, box.height * 0.25, [0.5, 0.5]],
    [box.width * 0.25, box.height * 0.75, [-0.5, -0.5]],
    [box.width / 2, box.height / 4, [0, 0.5]],
  ];
  for (const [x, y, want] of rows) {
    await page.mouse.move(x, y);
    await page.clock.runFor(1000);
    const { lookTarget, face } = await state(page, 'lookTarget', 'face');
    assert.deepEqual([lookTarget.x, lookTarget.y].map((v) => Math.round(v * 100) / 100), want, `${x},${y}`);
    assert.ok(Math.abs(face.lookX - want[0]) < 0.05 && Math.abs(face.lookY - want[1]) < 0.05, JSON.stringify(face));
  }
  await close();
  assert.deepEqual(errors, []);
});

test('a browser drag moves the orb inside its box and leaves it where dropped', async () => {
  const { page, errors, close, cx, cy, box } = await ready();
  const rows = [
    // drag target in the window, expected rest point (x, y) in scene units; null: free
    [box.width - 1, cy, [1.9, null]],
    [cx, 1, [null, 1.1]],
    [1, box.height - 1, [-1.9, -0.7]],
  ];
  for (const [x, y, [wx, wy]] of rows) {
    await page.evaluate(() => window.__PEMI_DEBUG__.S.home.set(0, 0));
    await advance(page, 2000, 1000);
    await page.mouse.move(cx, cy);
    await page.mouse.down();
    await page.mouse.move(x, y, { steps: 4 });
    const dragging = await page.evaluate(() => document.getElementById('stage').classList.contains('dragging'));
    await page.mouse.up();
    await page.clock.runFor(500);
    const { home, dragging: still } = await state(page, 'home', 'dragging');
    assert.deepEqual([dragging, still], [true, false], `${x},${y}`);
    if (wx !== null) assert.equal(home.x, wx, `x at ${x},${y}`);
    if (wy !== null) assert.equal(home.y, wy, `y at ${x},${y}`);
  }
  await close();
  assert.deepEqual(errors, []);
});

test('in pet preview the wheel sets the score and refreshes once 550 ms after the last notch; elsewhere it does nothing', async () => {
  const rows = [
    // query, notches (deltaY), over an open panel, prevented, score after, refreshes
    ['?pet', [-100, -100, -100], false, true, 90, 1],
    ['?pet', [100, 100], false, true, 70, 1],
    ['?pet', [-100], true, false, 78, 0],
    ['', [-100, -100, -100], false, false, 78, 0],
  ];
  for (const [query, notches, overPanel, prevented, score, refreshes] of rows) {
    const name = `${query || 'browser'} ${notches}${overPanel ? ' over the chat panel' : ''}`;
    const { page, errors, close, cx, cy } = await ready({ query });
    if (overPanel) {
      // The open chat fills the pet window; the pointer below is over its feed.
      await page.evaluate(() => document.getElementById('teachTab').click());
    }
    await page.evaluate(() => {
      window.__wheelPrevented = [];
      window.addEventListener('wheel', (e) => window.__wheelPrevented.push(e.defaultPrevented));
    });
    const sent = svc.requests.length;
    await page.mouse.move(cx, cy);
    for (const [i, dy] of notches.entries()) {
      await page.mouse.wheel(0, dy);
      await page.waitForFunction((n) => window.__wheelPrevented.length === n, i + 1);
      await page.clock.runFor(200);
    }
    await page.clock.runFor(349);
    const early = svc.requests.length - sent;
    await page.clock.runFor(1);
    await until(() => svc.requests.length - sent >= refreshes);
    const got = {
      prevented: await page.evaluate(() => window.__wheelPrevented),
      score: (await state(page, 'recovery')).recovery,
      sent: svc.requests.slice(sent).map((r) => r.body.metrics.recovery),
    };
    await close();
    assert.deepEqual(errors, [], name);
    assert.equal(early, 0, `${name}: nothing before 550 ms`);
    assert.deepEqual(got.prevented, notches.map(() => prevented), name);
    assert.equal(got.score, score, name);
    assert.deepEqual(got.sent, refreshes ? [score] : [], name);
  }
});
