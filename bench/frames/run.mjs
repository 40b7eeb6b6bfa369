#!/usr/bin/env node
// Frame benchmark of the orb: rendered frames per second in each render tier
// (full, the 30 fps stroll, idle and hidden), with the CPU the shell uses,
// JavaScript milliseconds per rendered frame, and face-texture uploads per
// second at rest. Runs the page in Debian's Chromium and, when the shell
// binary is built, inside the real shell under a private X server.
//
//   node bench/frames/run.mjs [--no-shell]
//
// Figures depend on the machine and its load; nothing here is a pass/fail.

import { readFile } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { openPage, shutdown } from '../../tests/browser/lib/harness.mjs';
import { controllableVisibility } from '../../tests/browser/lib/orb-gl.mjs';
import { cpuPercent } from '../lib/cpu.mjs';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const PROBE = await readFile(path.join(HERE, 'probe.js'), 'utf8');
const VIEWPORT = { width: 360, height: 420 };
// Uploads more than this many rendered frames after a blink count as "at rest".
const BLINK_FRAMES = 10;

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function percentile(values, p) {
  if (values.length === 0) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

// Samples the probe over `ms` of wall time via `read()` (returns the probe record).
async function sample(read, wait, ms) {
  const a = await read();
  await wait(ms);
  const b = await read();
  const frames = b.frames.slice(a.frames.length);
  const uploads = b.faceUploads.slice(a.faceUploads.length);
  return {
    fps: (b.renders - a.renders) / (ms / 1000),
    jsMedian: percentile(frames, 50),
    jsP95: percentile(frames, 95),
    uploadsPerS: uploads.length / (ms / 1000),
    restUploadsPerS: uploads.some((u) => u.framesSinceBlink === null)
      ? NaN
      : uploads.filter((u) => u.framesSinceBlink > BLINK_FRAMES).length / (ms / 1000),
  };
}

const readProbe = (page) => page.evaluate(() => JSON.parse(JSON.stringify(window.__bench)));

async function chromium() {
  const out = {};
  // Wall-clock run: full rate, JavaScript time, face uploads, hidden page.
  {
    const { page, close } = await openPage({ viewport: VIEWPORT, initScripts: [probeScript(), controllableVisibility] });
    await sleep(30000); // the start greeting comes and goes, the mood settles onto the face
    const read = () => readProbe(page);
    const active = await sample(read, sleep, 10000);
    out.full = active;
    await page.evaluate(() => window.__setHidden(true));
    out.hidden = await sample(read, sleep, 10000);
    await close();
  }
  // The idle tier needs two quiet minutes: jump the page clock, then watch in real time.
  {
    const { page, close } = await openPage({ viewport: VIEWPORT, clock: true, initScripts: [probeScript()] });
    await sleep(30000); // in real time, so the greeting passes and the mood settles onto the face
    await page.clock.fastForward(121000);
    await page.evaluate(PROBE); // wraps the clock's own requestAnimationFrame
    await sleep(500);
    out.idle = await sample(() => readProbe(page), sleep, 10000);
    // The page's performance.now is the fake clock here: its durations mean nothing.
    out.idle.jsMedian = out.idle.jsP95 = NaN;
    await close();
  }
  return out;
}

// playwright's addInitScript takes a function or { content }.
function probeScript() {
  return { content: PROBE };
}

// The pet's own process (started by WebKitWebDriver), whose tree holds its
// web and network processes.
async function petPid(xsession) {
  const { stdout } = await xsession.run('pgrep', ['-n', '-f', 'pemi-pet.*--automation']);
  return Number(stdout.trim());
}

// A rendered-frame sample and, beside it, the CPU the pet's processes used.
async function sampleWithCpu(read, pid, ms) {
  const [frames, cpu] = await Promise.all([sample(read, sleep, ms), cpuPercent(pid, ms)]);
  return { ...frames, cpu };
}

async function shell(binary) {
  const { XSession, openPet, inPage, storageHome } = await import('../../tests/shell/lib/pet.mjs');
  const xsession = await XSession.start({ compositor: true });
  const home = await storageHome();
  const out = {};
  let session;
  try {
    session = await openPet(xsession, { binary, env: home.env });
    await session.execute(PROBE);
    const pid = await petPid(xsession);
    const read = () => inPage(session, 'return JSON.parse(JSON.stringify(window.__bench));');
    await sleep(20000);
    out.full = await sampleWithCpu(read, pid, 8000);
    // Nothing touches the pet: after 30 s it strolls along the screen edge.
    await sleep(4000);
    out.stroll = await sampleWithCpu(read, pid, 10000);
    // Pinned, it stays put; two quiet minutes later it drops to the idle tier.
    await session.execute('window.Pemi.setFrozen(true);');
    await sleep(128000);
    out.idle = await sampleWithCpu(read, pid, 10000);
  } finally {
    await session?.close();
    await xsession.close();
    await home.remove();
  }
  return out;
}

const perS = (v) => (Number.isNaN(v) ? 'n/a, blinks not visible in this build' : `${v.toFixed(2)}/s`);
const ms = (v) => (Number.isNaN(v) ? 'n/a' : `${v.toFixed(2)} ms`);

function report(where, tiers) {
  console.log(`\n${where}`);
  for (const [tier, m] of Object.entries(tiers)) {
    console.log(
      `  ${tier.padEnd(7)} ${m.fps.toFixed(1).padStart(5)} rendered fps` +
      `   JS per rendered frame: median ${ms(m.jsMedian)}, p95 ${ms(m.jsP95)}` +
      `   face uploads: ${m.uploadsPerS.toFixed(2)}/s (at rest between blinks ${perS(m.restUploadsPerS)})` +
      (m.cpu === undefined ? '' : `   CPU ${m.cpu.toFixed(0)} % of a core`),
    );
  }
}

const args = process.argv.slice(2);
report('Chromium (headless, SwiftShader), 360 x 420, browser mode', await chromium());
await shutdown();

const binary = process.env.PEMI_BIN ?? path.join(HERE, '..', '..', 'build', 'pemi-pet');
if (!args.includes('--no-shell') && existsSync(binary)) {
  report(`Shell ${path.relative(process.cwd(), binary)} under Xvfb (llvmpipe), pet mode`, await shell(binary));
} else {
  console.log('\nShell: skipped (no binary or --no-shell)');
}

