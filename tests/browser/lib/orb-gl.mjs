import { advance } from './harness.mjs';
import { PROBE } from '../../../bench/lib/frame-probe.mjs';

// The frame probe the benchmarks use too, installed before the page's
// scripts: renders (each render clears the canvas once), face-texture uploads,
// point draws by size and the skin the first render showed.
export const instrumentGL = { content: PROBE };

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

// faceUploads: all of them; restingUploads: those made while the eyes were
// not blinking.
export const glCounts = (page) => page.evaluate(() => {
  const probe = window.__frameProbe;
  return {
    renders: probe.renders,
    firstFrame: probe.firstFrame,
    points: { ...probe.points },
    faceUploads: probe.faceUploads.length,
    restingUploads: probe.faceUploads.filter((u) => u.blinking === false).length,
  };
});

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
