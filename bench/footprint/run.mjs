#!/usr/bin/env node
// Footprint benchmark: the shell and the same page (`?pet`) in a Chromium app
// window of the same size with software WebGL, side by side under one Xvfb with
// openbox and xcompmgr. For each phase, the CPU (% of one core) and the PSS
// summed over every process of each side, with the ratios; rendered frames per
// second and JavaScript per rendered frame from a page probe; then the cold
// start, from exec to the orb on screen, for both. Never run by the tests.
//
//   node bench/footprint/run.mjs [--quick] [--binary PATH] [--page DIR] [--starts N]
//
// --binary: the shell (default build/pemi-pet); --page: the directory holding
// the page that binary embeds (default dist/ beside the binary); --quick:
// shorter samples and one cold start each, for trying changes out. The rest
// phase always waits the page's two idle minutes.
//
// Phases, one after the other, both sides at once:
//   first    the first seconds after load (the full tier; the greeting shows)
//   rest     pinned, then 130 s without input: the idle tier
//   stroll   unpinned and idle: the shell strolls along the screen edge
//            (a browser page cannot move its window, so Chromium idles)
//   hidden   both windows minimised
//   aside    the shell alone, stepped aside for a full-screen window on its
//            monitor (Chromium has no such thing and is not measured)
//   chat     the chat panel open
// The pointer rests in the middle of the screen, away from both windows.
// Figures depend on the machine and its load; the load average is printed
// beside them. Nothing here is a pass/fail.

import { execFile } from 'node:child_process';
import { once } from 'node:events';
import { readFile, stat, mkdtemp, rm } from 'node:fs/promises';
import { brotliCompressSync, constants as zlib } from 'node:zlib';
import os from 'node:os';
import path from 'node:path';
import { parseArgs, promisify } from 'node:util';
import { CHROMIUM_PATH } from '../../tests/browser/lib/harness.mjs';
import { XSession, PET_BINARY, REPO_DIR, waitFor } from '../../tests/shell/lib/xsession.mjs';
import { processTree, cpuSeconds } from '../lib/cpu.mjs';
import { pssMiB } from '../lib/memory.mjs';
import { PROBE, READ_PROBE, between, percentile, sleep } from '../lib/frame-probe.mjs';
import { buildProbe } from '../lib/native-probe.mjs';
import { PET, startShell, startChromium, chromiumArgs } from './sides.mjs';

const { values: options } = parseArgs({
  options: {
    quick: { type: 'boolean', default: false },
    binary: { type: 'string', default: PET_BINARY },
    page: { type: 'string' },
    starts: { type: 'string' },
  },
});
const BINARY = path.resolve(options.binary);
const PAGE_DIR = path.resolve(options.page ?? path.join(path.dirname(BINARY), 'dist'));
const QUICK = options.quick;
const SAMPLE_MS = QUICK ? 6000 : 20000;
const REST_WAIT_MS = QUICK ? 125000 : 130000;
const STROLL_WAIT_MS = 32000; // the stroll starts 30 s after the last activity
const SETTLE_MS = 3000;
const STARTS = Number(options.starts ?? (QUICK ? 1 : 3));

const SCREEN = { width: 1920, height: 1080 };
// Away from the screen edges the shell strolls along, and from each other.
const CHROMIUM_AT = { x: 1150, y: 330 };
const POINTER_AT = { x: 960, y: 540 };

const run = promisify(execFile);

// ---- measuring ----------------------------------------------------------------

// Over `ms` of wall time, for every side at once: CPU % of one core, PSS at
// the end, and the page probe's frames; plus the 1-minute load average.
async function measure(sides, ms) {
  const trees = await Promise.all(sides.map((s) => processTree(s.pid)));
  const probesBefore = await Promise.all(sides.map((s) => s.exec(READ_PROBE)));
  const cpuBefore = await Promise.all(trees.map(cpuSeconds));
  const started = Date.now();
  await sleep(ms);
  const cpuAfter = await Promise.all(trees.map(cpuSeconds));
  const seconds = (Date.now() - started) / 1000;
  const probesAfter = await Promise.all(sides.map((s) => s.exec(READ_PROBE)));
  const treesAfter = await Promise.all(sides.map((s) => processTree(s.pid)));
  const pss = await Promise.all(treesAfter.map(pssMiB));
  return {
    load: os.loadavg()[0],
    sides: sides.map((s, i) => ({
      cpu: (100 * (cpuAfter[i] - cpuBefore[i])) / seconds,
      pss: pss[i],
      processes: treesAfter[i].length,
      ...between(probesBefore[i], probesAfter[i], seconds * 1000),
    })),
  };
}

// Counts the changes of the shell window's input shape (the watcher's setter
// calls) while `during` runs.
async function shapeChanges(xsession, probe, windowId, during) {
  const child = xsession.spawn(probe, [windowId], { stdio: ['ignore', 'pipe', 'ignore'] });
  let lines = 0;
  child.stdout.setEncoding('utf8').on('data', (text) => (lines += text.split('\n').length - 1));
  await waitFor('the shape watcher', () => lines > 0);
  const result = await during();
  child.kill('SIGTERM');
  return { result, changes: lines - 1 };
}

// An ordinary window goes full screen on the shell's monitor; the shell steps
// aside (its window unmapped) and is measured alone until the window closes.
async function steppedAside(xsession, shell) {
  const window = xsession.spawn('/usr/bin/python3', [
    path.join(REPO_DIR, 'tests', 'fixtures', 'plain-window.py'), 'Full screen', 100, 100, 640, 400,
  ], { stdio: ['ignore', 'pipe', 'ignore'] });
  let said = '';
  window.stdout.setEncoding('utf8').on('data', (text) => (said += text));
  try {
    await waitFor('the full-screen window', () => said.includes('ready'));
    await xsession.run('wmctrl', ['-a', 'Full screen']);
    await xsession.run('wmctrl', ['-r', 'Full screen', '-b', 'add,fullscreen']);
    await waitFor('the shell to step aside', async () =>
      /IsUnMapped/.test((await xsession.run('xwininfo', ['-id', String(shell.windowId)])).stdout));
    await sleep(SETTLE_MS);
    return await measure([shell], SAMPLE_MS);
  } finally {
    window.kill('SIGTERM');
    await waitFor('the shell to come back', async () =>
      /IsViewable/.test((await xsession.run('xwininfo', ['-id', String(shell.windowId)])).stdout));
  }
}

const everyone = (sides, body) => Promise.all(sides.map((s) => s.exec(body)));

const visibility = (sides, state) => waitFor(`both pages ${state}`, async () =>
  (await everyone(sides, 'return document.visibilityState;')).every((v) => v === state), { limitMs: 30000 });

async function phases(xsession) {
  const shapeProbe = await buildProbe('shape_watch');
  await xsession.pointerTo(POINTER_AT.x, POINTER_AT.y);
  const shell = await startShell(xsession, BINARY);
  let browser;
  try {
    browser = await startChromium(xsession, PAGE_DIR, CHROMIUM_AT);
    const sides = [shell, browser];
    await everyone(sides, PROBE);
    const out = {};
    out.first = await measure(sides, SAMPLE_MS);

    await everyone(sides, 'window.Pemi.setFrozen(true);');
    await sleep(REST_WAIT_MS);
    const rest = await shapeChanges(xsession, shapeProbe, shell.windowId, () => measure(sides, SAMPLE_MS));
    out.rest = rest.result;
    out.rest.watcherCallsPerS = rest.changes / (SAMPLE_MS / 1000);

    await everyone(sides, 'window.Pemi.setFrozen(false);');
    await sleep(STROLL_WAIT_MS);
    out.stroll = await measure(sides, SAMPLE_MS);

    for (const s of sides) await xsession.xdotool('windowminimize', '--sync', s.windowId);
    await sleep(SETTLE_MS);
    out.hidden = await measure(sides, SAMPLE_MS);
    out.hidden.visibility = await everyone(sides, 'return document.visibilityState;');
    // Mapping an iconified window asks the window manager to restore it.
    for (const s of sides) await xsession.xdotool('windowmap', '--sync', s.windowId);
    await visibility(sides, 'visible');
    await sleep(SETTLE_MS);

    const aside = await steppedAside(xsession, shell);
    await sleep(SETTLE_MS);

    await everyone(sides, "document.getElementById('teachTab').click();");
    await sleep(SETTLE_MS);
    out.chat = await measure(sides, SAMPLE_MS);
    return { out, aside };
  } finally {
    await browser?.close();
    await shell.close();
  }
}

// ---- cold start -------------------------------------------------------------

// Milliseconds from exec to the orb on screen, for one start of `command`.
async function coldStart(xsession, probe, command, args, env) {
  const started = process.hrtime.bigint();
  const app = xsession.spawn(command, args, { env });
  const watcher = xsession.spawn(probe, [String(app.pid)], { stdio: ['ignore', 'pipe', 'ignore'] });
  let seen = '';
  watcher.stdout.setEncoding('utf8').on('data', (text) => (seen += text));
  const [code] = await once(watcher, 'exit');
  app.kill('SIGTERM');
  await Promise.race([once(app, 'exit'), sleep(10000)]);
  if (code !== 0) return NaN;
  return Number(BigInt(seen.trim()) - started) / 1e6;
}

async function coldStarts(xsession) {
  const probe = await buildProbe('first_frame');
  const shell = [];
  const browser = [];
  for (let i = 0; i < STARTS; i++) {
    shell.push(await coldStart(xsession, probe, BINARY, [], await xsession.privateHomes()));
    // The next pet must not find this one still holding its name on the bus.
    await waitFor('the pet to quit', async () => !(await xsession.busNames()).some((n) => n.endsWith('.pemi-pet')));
    const profile = await mkdtemp(path.join(os.tmpdir(), 'pemi-chromium-'));
    browser.push(await coldStart(xsession, probe, CHROMIUM_PATH, chromiumArgs(PAGE_DIR, profile, CHROMIUM_AT), {}));
    await rm(profile, { recursive: true, force: true, maxRetries: 5 });
  }
  return { shell, browser };
}

// ---- sizes --------------------------------------------------------------------

async function strippedBytes(binary) {
  const dir = await mkdtemp(path.join(os.tmpdir(), 'pemi-strip-'));
  try {
    await run('strip', ['-o', path.join(dir, 'pemi-pet'), binary]);
    return (await stat(path.join(dir, 'pemi-pet'))).size;
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}

// The two assets as the shell embeds them: Brotli at its highest quality.
async function compressedAssetBytes() {
  let total = 0;
  for (const name of ['index.html', 'three.min.js']) {
    total += brotliCompressSync(await readFile(path.join(PAGE_DIR, name)), {
      params: { [zlib.BROTLI_PARAM_QUALITY]: 11, [zlib.BROTLI_PARAM_MODE]: zlib.BROTLI_MODE_TEXT },
    }).length;
  }
  return total;
}

// ---- report -------------------------------------------------------------------

const fixed = (v, digits = 0) => (Number.isFinite(v) ? v.toFixed(digits) : 'n/a');
const ratio = (a, b) => (Number.isFinite(a / b) && b > 0 ? (a / b).toFixed(2) : 'n/a');

function report({ out, aside }, starts, sizes) {
  const rows = [];
  const label = {
    first: 'first seconds (full tier)',
    rest: 'at rest, pinned, after 130 s',
    stroll: 'stroll (unpinned idle)',
    hidden: 'hidden (minimised)',
    chat: 'chat open',
  };
  for (const [phase, m] of Object.entries(out)) {
    const [s, c] = m.sides;
    rows.push({
      phase: label[phase],
      'shell CPU %': fixed(s.cpu),
      'Chromium CPU %': fixed(c.cpu),
      'CPU ratio': ratio(s.cpu, c.cpu),
      'shell PSS MiB': fixed(s.pss),
      'Chromium PSS MiB': fixed(c.pss),
      'PSS ratio': ratio(s.pss, c.pss),
      'shell fps': fixed(s.fps, 1),
      'Chromium fps': fixed(c.fps, 1),
      'JS ms/frame median (mean), shell | Chromium':
        `${fixed(s.jsMedian, 1)} (${fixed(s.jsMean, 2)}) | ${fixed(c.jsMedian, 1)} (${fixed(c.jsMean, 2)})`,
      load: fixed(m.load, 1),
    });
  }
  console.log(`\nShell ${BINARY} beside ${CHROMIUM_PATH} --app (SwiftShader WebGL), page ${PAGE_DIR}?pet,`);
  console.log(`${PET.width} x ${PET.height}, Xvfb ${SCREEN.width} x ${SCREEN.height} + openbox + xcompmgr, ${os.cpus().length} cores` +
    ` (${os.cpus()[0]?.model ?? 'unknown'}); samples of ${SAMPLE_MS / 1000} s; load = 1-minute load average after each.`);
  console.table(rows);
  const [restShell, restChromium] = out.rest.sides;
  const full = out.first.sides[0].cpu;
  const coldShell = percentile(starts.shell.filter(Number.isFinite), 50);
  const coldChromium = percentile(starts.browser.filter(Number.isFinite), 50);
  console.log(`cold start, exec to the orb on screen, median of ${STARTS}: shell ${fixed(coldShell)} ms` +
    ` [${starts.shell.map((v) => fixed(v)).join(', ')}], Chromium ${fixed(coldChromium)} ms` +
    ` [${starts.browser.map((v) => fixed(v)).join(', ')}], ratio ${ratio(coldShell, coldChromium)}`);
  console.log(`at rest: face uploads ${fixed(restShell.uploadsPerS, 2)}/s (shell), ${fixed(restChromium.uploadsPerS, 2)}/s (Chromium)` +
    `; between blinks ${Number.isNaN(restShell.restUploadsPerS) ? 'n/a (needs the test build\'s hooks)' : fixed(restShell.restUploadsPerS, 2) + '/s'}` +
    `; watcher window calls ${fixed(out.rest.watcherCallsPerS, 2)}/s`);
  console.log(`minimised, the pages said: ${out.hidden.visibility.join(' | ')}`);
  const [asideShell] = aside.sides;
  console.log(`stepped aside for a full-screen window (shell alone): CPU ${fixed(asideShell.cpu)} %,` +
    ` PSS ${fixed(asideShell.pss)} MiB, ${fixed(asideShell.fps, 1)} fps, load ${fixed(aside.load, 1)}`);
  console.log(`shell alone: rest / first ${ratio(restShell.cpu, full)}, stroll / first ${ratio(out.stroll.sides[0].cpu, full)}`);
  console.log(`sizes: stripped binary ${fixed(sizes.binary / 1e6, 2)} MB, assets compressed ${fixed(sizes.assets / 1e3, 1)} kB`);
}

const xsession = await XSession.start({ ...SCREEN, compositor: true });
try {
  await xsession.paintedDesktop();
  const sizes = { binary: await strippedBytes(BINARY), assets: await compressedAssetBytes() };
  const measured = await phases(xsession);
  const starts = await coldStarts(xsession);
  report(measured, starts, sizes);
} finally {
  await xsession.close();
}
