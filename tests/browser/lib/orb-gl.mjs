import { advance } from './harness.mjs';

// Test-side probe of the page's WebGL calls, installed before the page's
// scripts: counts renders (each render clears the canvas once), face-texture
// uploads (the 256 x 220 face canvas) and point draws by size. At the first
// render it also notes the skin the scene shows.
export function instrumentGL() {
  // faceUploads: all of them; restingUploads: those made while the eyes were
  // not blinking (a blink runs from the eyes' closing until they are nearly open).
  const rec = { renders: 0, faceUploads: 0, restingUploads: 0, points: {}, firstFrame: null };
  window.__orbGL = rec;
  for (const proto of [WebGLRenderingContext.prototype, WebGL2RenderingContext.prototype]) {
    const clear = proto.clear;
    proto.clear = function (...args) {
      if (rec.renders === 0) {
        const S = window.__PEMI_DEBUG__?.S;
        const u = S?.uniforms;
        rec.firstFrame = S && {
          skinName: S.skinName,
          disp: u.uDisp.value, freq: u.uFreq.value, fuzz: u.uFuzz.value, glass: u.uGlass.value,
          squash: S.squashGain, wobble: S.wobbleGain, morph: S.morphGain,
        };
      }
      rec.renders++;
      return clear.apply(this, args);
    };
    const texImage2D = proto.texImage2D;
    proto.texImage2D = function (...args) {
      const src = args[args.length - 1];
      if (src instanceof HTMLCanvasElement && src.width === 256 && src.height === 220) {
        rec.faceUploads++;
        const face = window.__PEMI_DEBUG__?.S?.face;
        if (face && face.openT === 1 && face.open >= 0.99) rec.restingUploads++;
      }
      return texImage2D.apply(this, args);
    };
    const drawArrays = proto.drawArrays;
    proto.drawArrays = function (mode, first, count) {
      if (mode === this.POINTS) rec.points[count] = (rec.points[count] ?? 0) + 1;
      return drawArrays.call(this, mode, first, count);
    };
  }
}

// Lets a test hide and show the page as the browser would for a background tab.
export function controllableVisibility() {
  let hidden = false;
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
  window.__setHidden = (value) => {
    hidden = value;
    document.dispatchEvent(new Event('visibilitychange'));
  };
}

export const glCounts = (page) => page.evaluate(() => ({ ...window.__orbGL }));

// Renders during `ms` of page time on the paused clock.
export async function rendersDuring(page, ms) {
  const before = (await glCounts(page)).renders;
  await page.clock.runFor(ms);
  return (await glCounts(page)).renders - before;
}

// Stops the page clock so only the test moves time from here on. The page's
// clock keeps running while we ask, so on a busy machine aim again if the
// chosen moment has already gone by.
export async function pauseClock(page) {
  for (let attempt = 1; ; attempt++) {
    const pageNow = await page.evaluate(() => Date.now());
    try {
      return await page.clock.pauseAt(pageNow + 1000);
    } catch (err) {
      if (attempt === 3 || !/past/.test(String(err))) throw err;
    }
  }
}

// Init script: the page's Math.random becomes a fixed sequence, so two loads
// place the motes and schedule the blinks alike.
export function seededRandom() {
  let seed = 0x5eed;
  Math.random = () => {
    seed = (seed + 0x6d2b79f5) | 0;
    let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// Moves the paused fake clock until the page's own clock reads `ms`, so every
// load is pictured at the same breathing and pulse phase.
export async function runUntil(page, ms, framesMs) {
  const now = await page.evaluate(() => performance.now());
  if (ms > now) await advance(page, ms - now, framesMs);
}
