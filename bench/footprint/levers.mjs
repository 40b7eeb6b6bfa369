#!/usr/bin/env node
// The rendering levers side by side: one shell per lever (each on a session
// bus of its own) and Chromium on the same page, all at once under one Xvfb
// with openbox and xcompmgr, so every lever meets the same machine load. Each
// round pins every pet, waits out the page's two idle minutes and samples
// them all together at rest; with --chat it then opens the chat everywhere
// and samples again. Rounds append to a file, and the report gives medians
// over every round in it, so three rounds can run at separate times.
//
//   node bench/footprint/levers.mjs [--out FILE] [--rounds N] [--sample S] [--chat]
//                                   [--binary PATH] [--alt PATH] [--report] [LEVER ...]
//
// LEVER: base, or parts joined by "+": lp1 (one rasteriser thread), nodmabuf
// (no DMA-BUF renderer), skiacpu (Skia on the CPU), nocompositing (no
// compositing mode), alt (the --alt build); e.g. lp1+nodmabuf, alt+lp1.
//
// --binary: the shell every lever runs (default build/pemi-pet); --alt: a
// second build for the levers that are a different page (marked below);
// --report: print the medians of FILE without measuring. Never run by the
// tests; figures depend on the machine, the load average is printed.

import { appendFile, readFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { XSession, PET_BINARY } from '../../tests/shell/lib/xsession.mjs';
import { processTree, cpuSeconds } from '../lib/cpu.mjs';
import { memoryMiB } from '../lib/memory.mjs';
import { PROBE, READ_PROBE, between, percentile, sleep } from '../lib/frame-probe.mjs';
import { startShell, startChromium } from './sides.mjs';

// Each lever: the environment the shell starts with, and whether it is the
// --alt build. The environment reaches the web processes WebKit starts. Every
// lever names the rasteriser's thread count (llvmpipe's default is one per
// core), so a build that sets it itself on software GL measures the same.
const CORES = String(os.cpus().length);
const LEVER_ENV = {
  lp1: { LP_NUM_THREADS: '1' },
  nodmabuf: { WEBKIT_DISABLE_DMABUF_RENDERER: '1' },
  skiacpu: { WEBKIT_SKIA_ENABLE_CPU_RENDERING: '1' },
  nocompositing: { WEBKIT_DISABLE_COMPOSITING_MODE: '1' },
};

// A lever's name joins its parts with "+": "alt" for the --alt build, the
// rest keys of LEVER_ENV; "base" is the --binary build as it is.
function lever(name) {
  const parts = name === 'base' ? [] : name.split('+');
  const env = { LP_NUM_THREADS: CORES };
  for (const part of parts) {
    if (part === 'alt') continue;
    if (!LEVER_ENV[part]) throw new Error(`unknown lever ${part}; known: alt, ${Object.keys(LEVER_ENV).join(', ')}`);
    Object.assign(env, LEVER_ENV[part]);
  }
  return { alt: parts.includes('alt'), env };
}

const { values: options, positionals } = parseArgs({
  allowPositionals: true,
  options: {
    out: { type: 'string', default: path.join(os.tmpdir(), 'pemi-levers.jsonl') },
    rounds: { type: 'string', default: '1' },
    sample: { type: 'string', default: '20' },
    chat: { type: 'boolean', default: false },
    binary: { type: 'string', default: PET_BINARY },
    alt: { type: 'string' },
    page: { type: 'string' },
    report: { type: 'boolean', default: false },
  },
});
const BINARY = path.resolve(options.binary);
const PAGE_DIR = path.resolve(options.page ?? path.join(path.dirname(BINARY), 'dist'));
const SAMPLE_MS = Number(options.sample) * 1000;
const REST_WAIT_MS = 130000; // the page's idle tier starts after two minutes without input
const SETTLE_MS = 3000;
const SCREEN = { width: 1920, height: 1080 };
const CHROMIUM_AT = { x: 600, y: 200 };
const POINTER_AT = { x: 300, y: 900 };
const CHOSEN = positionals.length ? positionals : ['base', 'lp1', 'nodmabuf', 'skiacpu'];

for (const name of CHOSEN) {
  if (lever(name).alt && !options.alt) throw new Error(`lever ${name} needs --alt`);
}

// CPU %, frames a second, CPU per frame a second, and memory of every side
// over the same `ms` of wall time.
async function measure(sides, ms) {
  const trees = await Promise.all(sides.map((s) => processTree(s.pid)));
  const probes = await Promise.all(sides.map((s) => s.exec(READ_PROBE)));
  const before = await Promise.all(trees.map(cpuSeconds));
  const started = Date.now();
  await sleep(ms);
  const after = await Promise.all(trees.map(cpuSeconds));
  const seconds = (Date.now() - started) / 1000;
  const probesAfter = await Promise.all(sides.map((s) => s.exec(READ_PROBE)));
  const figures = {};
  for (const [i, side] of sides.entries()) {
    const cpu = (100 * (after[i] - before[i])) / seconds;
    const { fps } = between(probes[i], probesAfter[i], seconds * 1000);
    figures[side.name] = { cpu, fps, cpuPerFps: fps > 0 ? cpu / fps : NaN, ...(await memoryMiB(await processTree(side.pid))) };
  }
  return { load: os.loadavg()[0], figures };
}

async function round() {
  const xsession = await XSession.start({ ...SCREEN, compositor: true });
  const sides = [];
  try {
    await xsession.pointerTo(POINTER_AT.x, POINTER_AT.y);
    sides.push(await startChromium(xsession, PAGE_DIR, CHROMIUM_AT));
    for (const name of CHOSEN) {
      const { alt, env } = lever(name);
      sides.push(await startShell(xsession, alt ? path.resolve(options.alt) : BINARY, { env, ownBus: true, name }));
    }
    await Promise.all(sides.map((s) => s.exec(PROBE)));
    await Promise.all(sides.map((s) => s.exec('window.Pemi.setFrozen(true);')));
    await sleep(REST_WAIT_MS);
    const result = { at: new Date().toISOString(), levers: CHOSEN, rest: await measure(sides, SAMPLE_MS) };
    if (options.chat) {
      await Promise.all(sides.map((s) => s.exec("document.getElementById('teachTab').click();")));
      await sleep(SETTLE_MS);
      result.chat = await measure(sides, SAMPLE_MS);
    }
    return result;
  } finally {
    for (const side of sides) await side.close().catch(() => {});
    await xsession.close();
  }
}

const fixed = (v, digits = 0) => (Number.isFinite(v) ? v.toFixed(digits) : 'n/a');
const median = (values) => percentile(values.filter(Number.isFinite), 50);

// Medians over the rounds in the file, per phase and side; the ratio is taken
// to Chromium in the same round before the median.
function report(rounds) {
  for (const phase of ['rest', 'chat']) {
    const present = rounds.filter((r) => r[phase]);
    if (!present.length) continue;
    const names = [...new Set(present.flatMap((r) => Object.keys(r[phase].figures)))];
    const rows = names.map((name) => {
      const of = (key) => present.map((r) => r[phase].figures[name]?.[key]).filter((v) => v !== undefined);
      const ratios = present
        .filter((r) => r[phase].figures[name])
        .map((r) => r[phase].figures[name].cpu / r[phase].figures.Chromium.cpu);
      const pssRatios = present
        .filter((r) => r[phase].figures[name])
        .map((r) => r[phase].figures[name].pss / r[phase].figures.Chromium.pss);
      return {
        side: name,
        runs: of('cpu').length,
        'CPU %': fixed(median(of('cpu')), 1),
        'CPU / Chromium': fixed(median(ratios), 2),
        fps: fixed(median(of('fps')), 1),
        'CPU % per fps': fixed(median(of('cpuPerFps')), 2),
        'PSS MiB': fixed(median(of('pss'))),
        'PSS / Chromium': fixed(median(pssRatios), 2),
        'private MiB': fixed(median(of('private'))),
        'CPU % each run': of('cpu').map((v) => fixed(v)).join(' '),
      };
    });
    const loads = present.map((r) => fixed(r[phase].load, 1)).join(', ');
    console.log(`\n${phase}: medians of ${present.length} rounds, ${SAMPLE_MS / 1000} s samples; 1-minute load after each: ${loads}`);
    console.table(rows);
  }
  console.log('PSS splits the pages the pets share among them: compare pets by private MiB, and PSS with Chromium only from footprint/run.mjs.');
}

if (!options.report) {
  for (let i = 0; i < Number(options.rounds); i++) {
    const result = await round();
    await appendFile(options.out, `${JSON.stringify(result)}\n`);
    console.log(`round ${i + 1} done (${result.at})`);
  }
}
const text = await readFile(options.out, 'utf8').catch(() => '');
report(text.split('\n').filter(Boolean).map((line) => JSON.parse(line)));
