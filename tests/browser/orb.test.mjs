import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, shutdown, readStorage, advance } from './lib/harness.mjs';
import { SKINS } from '../../web/src/lib/skins.js';
import {
  instrumentGL, controllableVisibility, glCounts, rendersDuring, pauseClock, seededRandom,
} from './lib/orb-gl.mjs';

after(shutdown);

const TWO_MINUTES = 120000;

const petState = (page, expr) => page.evaluate(`(() => { const S = window.__PEMI_DEBUG__.S; return ${expr}; })()`);

test('the first rendered frame already shows the stored skin', async () => {
  const rows = [
    // stored value, skin on the first frame
    [undefined, 'orb'],
    ['jelly', 'jelly'],
    ['fuzzy', 'fuzzy'],
    ['spiky', 'orb'],
    [{ raw: '{not json' }, 'orb'],
  ];
  for (const [stored, skinName] of rows) {
    const storage = stored === undefined ? {} : { 'talvek:pet:skin': stored };
    const { page, errors, close } = await openPage({ storage, initScripts: [instrumentGL] });
    await page.waitForFunction(() => window.__frameProbe.renders > 0);
    const { firstFrame } = await glCounts(page);
    const kept = (await readStorage(page))['talvek:pet:skin'];
    await close();
    assert.deepEqual(firstFrame, { skinName, ...SKINS[skinName] }, JSON.stringify(stored));
    assert.equal(kept, JSON.stringify(skinName), 'the skin key holds the applied skin');
    assert.deepEqual(errors, []);
  }
});

test('render rate: 60, then 8 after two idle minutes, 60 again on one pointer move, 2 while hidden', async () => {
  const { page, close } = await openPage({ clock: true, initScripts: [instrumentGL, controllableVisibility] });
  await pauseClock(page);
  const rates = {};
  rates.start = (await rendersDuring(page, 2000)) / 2;
  // Let the start greeting come and go: a bubble on show keeps the full rate.
  await page.clock.fastForward(10000);
  await page.clock.fastForward(TWO_MINUTES);
  rates.idle = (await rendersDuring(page, 2000)) / 2;
  await page.mouse.move(40, 40);
  rates.nextFrames = await rendersDuring(page, 50);
  rates.afterMove = (await rendersDuring(page, 1000)) / 1;
  await page.evaluate(() => window.__setHidden(true));
  rates.hidden = (await rendersDuring(page, 4000)) / 4;
  await page.evaluate(() => window.__setHidden(false));
  rates.shownAgain = (await rendersDuring(page, 1000)) / 1;
  await close();

  // Fake animation frames arrive every 16 ms, so a tier renders at most that often.
  assert.ok(rates.start >= 58, `start ${rates.start}`);
  assert.ok(rates.idle >= 7 && rates.idle <= 8, `idle ${rates.idle}`);
  assert.ok(rates.nextFrames >= 3, `frames right after the move ${rates.nextFrames}`);
  assert.ok(rates.afterMove >= 58, `after move ${rates.afterMove}`);
  assert.ok(rates.hidden >= 1.75 && rates.hidden <= 2, `hidden ${rates.hidden}`);
  assert.ok(rates.shownAgain >= 58, `shown again ${rates.shownAgain}`);
});

test('at rest the face texture is uploaded only while the eyes blink', async () => {
  const { page, close } = await openPage({ query: '?pet', clock: true, initScripts: [instrumentGL, seededRandom] });
  await pauseClock(page);
  // The greeting comes and goes and the mood settles onto the face.
  await advance(page, 12000, 3000);
  const before = await glCounts(page);
  await page.clock.runFor(12000);
  const after = await glCounts(page);
  await close();
  const uploads = after.faceUploads - before.faceUploads;
  const resting = after.restingUploads - before.restingUploads;
  assert.ok(uploads > 0, 'the eyes blinked, and each blink redrew the face');
  assert.equal(resting, 0, `uploads between blinks (of ${uploads})`);
});

test('at rest with no line up no CSS animation runs; the bubble dot pulses only while a line is up', async () => {
  const { page, errors, close } = await openPage({ query: '?pet', clock: true });
  await pauseClock(page);
  // Transitions and animations run on the document's own timeline, in real time.
  const running = async () => {
    await page.waitForFunction(() =>
      !document.getAnimations().some((a) => a instanceof CSSTransition && a.playState === 'running'));
    return page.evaluate(() => document.getAnimations()
      .filter((a) => a.playState === 'running')
      .map((a) => a.animationName ?? a.transitionProperty));
  };
  await advance(page, 12000, 500); // the greeting comes and goes
  const atRest = await running();
  await page.evaluate(() => window.Pemi.say('Still here.'));
  const speaking = await running();
  await advance(page, 4000, 500); // the line's 2600 + 45 × 11 ms are over
  const afterLine = await running();
  await close();
  assert.deepEqual(errors, []);
  assert.deepEqual({ atRest, speaking, afterLine }, { atRest: [], speaking: ['pemiPulse'], afterLine: [] });
});

test('controls reveal and presence opacity are pet-mode only and follow the idle clock', async () => {
  for (const query of ['?pet', '']) {
    const { page, close } = await openPage({ query, clock: true, initScripts: [instrumentGL] });
    await pauseClock(page);
    const look = () => page.evaluate(() => ({
      ctrl: document.body.classList.contains('ctrl-show'),
      opacity: document.getElementById('scene').style.opacity,
    }));
    await page.mouse.move(30, 30);
    await page.clock.runFor(100);
    const moved = await look();
    await page.clock.fastForward(3800);
    const before4s = await look();
    await page.clock.runFor(200);
    const after4s = await look();
    await advance(page, 30000); // the last two seconds of frames let the fade settle
    const faded = await look();
    await close();

    if (query) {
      assert.deepEqual([moved.ctrl, before4s.ctrl, after4s.ctrl], [true, true, false]);
      assert.equal(Number(moved.opacity), 0.85, 'the presence level is written on the canvas');
      assert.equal(Number(faded.opacity), 0.35, 'idle presence settles on the floor');
    } else {
      for (const l of [moved, before4s, after4s, faded]) assert.deepEqual(l, { ctrl: false, opacity: '' });
    }
  }
});

test('reduced motion keeps 60 motes and no drift', async () => {
  for (const reducedMotion of [true, false]) {
    const { page, close } = await openPage({ reducedMotion, clock: true, initScripts: [instrumentGL] });
    await pauseClock(page);
    let furthest = 0;
    for (let i = 0; i < 8; i++) {
      await advance(page, 700, 100);
      const [x, y] = await petState(page, 'S.pet.position.toArray()');
      furthest = Math.max(furthest, Math.hypot(x, y));
    }
    const points = Object.keys((await glCounts(page)).points).map(Number).sort((a, b) => a - b);
    await close();
    if (reducedMotion) {
      assert.deepEqual(points, [60]);
      assert.equal(furthest, 0);
    } else {
      assert.deepEqual(points, [150]);
      assert.ok(furthest > 0.01, `drift ${furthest}`);
    }
  }
});

test('the canvas box equals the window while its buffer follows the pixel ratio, at most 2', async () => {
  for (const [deviceScaleFactor, bufferScale] of [[1, 1], [2, 2], [3, 2]]) {
    const { page, close } = await openPage({ query: '?pet', deviceScaleFactor });
    const box = await page.evaluate(() => {
      const c = document.getElementById('scene');
      const r = c.getBoundingClientRect();
      return { x: r.left, y: r.top, w: r.width, h: r.height, bw: c.width, bh: c.height, iw: innerWidth, ih: innerHeight };
    });
    await close();
    assert.deepEqual(box, { x: 0, y: 0, w: box.iw, h: box.ih, bw: box.iw * bufferScale, bh: box.ih * bufferScale, iw: 360, ih: 420 },
      `device pixel ratio ${deviceScaleFactor}`);
  }
});

// Runs in the page before its scripts: a web view that offers no WebGL.
function noWebGL() {
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
    return /webgl/i.test(type) ? null : getContext.call(this, type, ...rest);
  };
}

test('without WebGL the scene stops after setting pet mode: no orb, no fallback, no public object', async () => {
  const { page, errors, close } = await openPage({ query: '?pet', initScripts: [noWebGL] });
  const state = await page.evaluate(() => ({
    pet: document.documentElement.classList.contains('pet') && document.body.classList.contains('pet'),
    pemi: typeof window.Pemi,
    fallback: document.getElementById('fallback').classList.contains('on'),
  }));
  await close();
  assert.deepEqual(state, { pet: true, pemi: 'undefined', fallback: false });
  assert.deepEqual(errors, []);
});
