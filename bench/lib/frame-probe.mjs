// The page-side frame probe (frame-probe.js) and how to read it: rendered
// frames per second, JavaScript time per rendered frame and face-texture
// uploads over a stretch of wall time.

import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const PROBE = readFileSync(path.join(path.dirname(fileURLToPath(import.meta.url)), 'frame-probe.js'), 'utf8');

// Uploads more than this many rendered frames after a blink count as "at rest".
const BLINK_FRAMES = 10;

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export function percentile(values, p) {
  if (values.length === 0) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

// The probe's record as a plain copy, from inside the page.
export const READ_PROBE = 'return JSON.parse(JSON.stringify(window.__frameProbe));';

// What happened between two probe records `a` and `b` taken `ms` apart.
export function between(a, b, ms) {
  const frames = b.frames.slice(a.frames.length);
  const uploads = b.faceUploads.slice(a.faceUploads.length);
  return {
    fps: (b.renders - a.renders) / (ms / 1000),
    jsMedian: percentile(frames, 50),
    // WebKit's clock ticks in whole milliseconds; the mean of many frames
    // still tells fractions apart.
    jsMean: frames.length ? frames.reduce((sum, v) => sum + v, 0) / frames.length : NaN,
    jsP95: percentile(frames, 95),
    uploadsPerS: uploads.length / (ms / 1000),
    restUploadsPerS: uploads.some((u) => u.framesSinceBlink === null)
      ? NaN
      : uploads.filter((u) => u.framesSinceBlink > BLINK_FRAMES).length / (ms / 1000),
  };
}

// Samples the probe over `ms` of wall time via `read()` (returns the probe
// record); `wait(ms)` lets the time pass.
export async function sample(read, wait, ms) {
  const a = await read();
  await wait(ms);
  return between(a, await read(), ms);
}
