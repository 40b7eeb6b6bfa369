import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, shutdown, readStorage, sceneState, screenshot } from './lib/harness.mjs';

after(shutdown);

const FALLBACK_TEXT = "Pemi needs Three.js to come alive, and it couldn't load right now. " +
  'Reconnect (or serve this page instead of blocking the CDN) and Pemi will be here.';
const TRANSPARENT = 'rgba(0, 0, 0, 0)';

// A bridge whose every call rejects: the page must ignore the failures.
function rejectingBridge() {
  const fail = () => Promise.reject(new Error('not granted'));
  const handle = new Proxy({}, { get: () => fail });
  window.__PEMI__ = { window: { getCurrent: () => handle }, invoke: fail };
  window.__PEMI_INTERNALS__ = { call: fail };
}
function internalsOnly() {
  window.__PEMI_INTERNALS__ = { call: () => Promise.reject(new Error('not granted')) };
}

function pageLook(page) {
  return page.evaluate(() => {
    const bg = (el) => getComputedStyle(el).backgroundColor;
    const stage = document.getElementById('stage');
    return {
      htmlPet: document.documentElement.classList.contains('pet'),
      bodyPet: document.body.classList.contains('pet'),
      html: bg(document.documentElement),
      body: bg(document.body),
      stage: bg(stage),
      stageImage: getComputedStyle(stage).backgroundImage,
      barShown: getComputedStyle(document.querySelector('.bar')).display !== 'none',
      pemi: typeof window.Pemi,
      fallbackOn: document.getElementById('fallback').classList.contains('on'),
    };
  });
}

test('the harness Chromium renders WebGL', async () => {
  const { page, close } = await openPage();
  const pixel = await page.evaluate(() => {
    const gl = document.createElement('canvas').getContext('webgl');
    if (!gl) return null;
    gl.clearColor(1, 0, 0, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    const out = new Uint8Array(4);
    gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, out);
    return Array.from(out);
  });
  await close();
  assert.deepEqual(pixel, [255, 0, 0, 255]);
});

test('browser mode, pet preview and the shell bridge', async () => {
  const rows = [
    // name, options, pet
    ['browser', {}, false],
    ['pet-preview', { query: '?pet' }, true],
    ['pet-preview-zero', { query: '?pet=0' }, true],
    ['shell-bridge', { initScripts: [rejectingBridge], viewport: { width: 360, height: 420 } }, true],
    ['shell-internals-only', { initScripts: [internalsOnly], viewport: { width: 360, height: 420 } }, true],
  ];
  for (const [name, opts, pet] of rows) {
    const { page, errors, close } = await openPage(opts);
    const look = await pageLook(page);
    if (!name.includes('-zero') && !name.includes('internals')) await screenshot(page, `skeleton-${name}`);
    await close();
    assert.deepEqual(errors, [], name);
    assert.equal(look.pemi, 'object', name);
    assert.equal(look.fallbackOn, false, name);
    assert.deepEqual([look.htmlPet, look.bodyPet], [pet, pet], name);
    if (pet) {
      assert.deepEqual([look.html, look.body, look.stage], [TRANSPARENT, TRANSPARENT, TRANSPARENT], name);
      assert.equal(look.barShown, false, name);
    } else {
      assert.equal(look.html, 'rgb(11, 12, 14)', name);
      assert.match(look.stageImage, /radial-gradient/, name);
      assert.equal(look.barShown, true, name);
    }
  }
});

test('without Three.js the fallback view shows and nothing else starts', async () => {
  for (const reducedMotion of [false, true]) {
    const { page, errors, close } = await openPage({ query: '?pet', blockThree: true, reducedMotion });
    const seen = await page.evaluate(() => {
      const fb = document.getElementById('fallback');
      const orb = fb.querySelector('.fb-orb');
      return {
        on: fb.classList.contains('on'),
        display: getComputedStyle(fb).display,
        text: fb.innerText.trim(),
        animation: getComputedStyle(orb).animationName,
        pet: document.documentElement.className + '|' + document.body.className,
        pemi: 'Pemi' in window,
        debug: '__PEMI_DEBUG__' in window,
      };
    });
    const stored = await readStorage(page);
    if (!reducedMotion) await screenshot(page, 'skeleton-fallback');
    await close();
    assert.deepEqual(errors, []);
    assert.deepEqual(seen, {
      on: true, display: 'grid', text: FALLBACK_TEXT, animation: reducedMotion ? 'none' : 'breathe',
      pet: '|', pemi: false, debug: false,
    });
    // The chat still runs, in browser layout; at 360 px it starts closed and says so.
    assert.deepEqual(stored, { 'talvek:pet:teachopen': '0' });
  }
});

test('with storage disabled the page runs on defaults without an error', async () => {
  const { page, errors, close } = await openPage({ disableStorage: true, query: '?pet' });
  const state = await sceneState(page, ['celebrateOnGreet', 'PET']);
  const pemi = await page.evaluate(() => typeof window.Pemi);
  await close();
  assert.deepEqual(errors, []);
  assert.equal(pemi, 'object');
  assert.deepEqual(state, { celebrateOnGreet: false, PET: true });
});

test('launch over launch: start recovery, celebration and the stored previous start', async () => {
  const rows = [
    // seed, celebrates, stored rec and prevRec afterwards
    [{}, false, '78'],
    [{ 'talvek:pet:rec': { raw: '{"oops' }, 'talvek:pet:prevRec': { raw: 'nope' } }, false, '78'],
    [{ 'talvek:pet:rec': 85, 'talvek:pet:prevRec': 70 }, true, '85'],
    [{ 'talvek:pet:rec': 82, 'talvek:pet:prevRec': 70 }, true, '82'],
    [{ 'talvek:pet:rec': 81, 'talvek:pet:prevRec': 70 }, false, '81'],
    [{ 'talvek:pet:rec': 60, 'talvek:pet:prevRec': 85 }, false, '60'],
    [{ 'talvek:pet:rec': 90, 'talvek:pet:prevRec': { raw: '{' } }, false, '90'],
  ];
  for (const [seed, celebrates, stored] of rows) {
    const label = JSON.stringify(seed);
    const { page, errors, close } = await openPage({ storage: seed });
    const state = await sceneState(page, ['celebrateOnGreet']);
    const keys = await readStorage(page);
    await close();
    assert.deepEqual(errors, [], label);
    assert.equal(state.celebrateOnGreet, celebrates, label);
    assert.equal(keys['talvek:pet:prevRec'], stored, label);
    assert.equal(keys['talvek:pet:rec'], stored, label);
  }
});

test('the next launch compares with this launch\'s start, not the older one', async () => {
  const { page, close } = await openPage({ storage: { 'talvek:pet:rec': 85, 'talvek:pet:prevRec': 70 } });
  const first = await sceneState(page, ['celebrateOnGreet']);
  await page.reload({ waitUntil: 'load' });
  const second = await sceneState(page, ['celebrateOnGreet']);
  const keys = await readStorage(page);
  await close();
  assert.deepEqual([first.celebrateOnGreet, second.celebrateOnGreet], [true, false]);
  assert.equal(keys['talvek:pet:prevRec'], '85');
});

test('the brief endpoint follows where the page was opened from', async () => {
  const rows = [
    ['http', { query: '?pet' }, '/api/ask-pemi'],
    ['file', { via: 'file' }, 'https://talvek.example/api/ask-pemi'],
    ['file, own origin', { via: 'file', serviceOrigin: 'http://127.0.0.1:4711' }, 'http://127.0.0.1:4711/api/ask-pemi'],
  ];
  for (const [name, opts, api] of rows) {
    const { page, errors, close } = await openPage(opts);
    const state = await sceneState(page, ['API']);
    const pemi = await page.evaluate(() => typeof window.Pemi);
    await close();
    assert.deepEqual(errors, [], name);
    assert.equal(pemi, 'object', name);
    assert.equal(state.API, api, name);
  }
});
