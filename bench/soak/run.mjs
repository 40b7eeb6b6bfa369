#!/usr/bin/env node
// Soak of the real shell: a long run of a scripted mix of what a day brings
// (pokes, drags and throws that end in tucks, the stroll in the quiet between,
// chat messages against the stand-in service, feeds through the command door,
// settings changes). Every 30 s it records the summed PSS of all of Pemi's
// processes (the shell and its web processes), their CPU, the JavaScript
// errors the page reported and the chat history's length. At the end it
// prints the PSS slope, the error count and whether the history is intact:
// the last 40 entries the page was sent and answered, in order.
//
// With --rest it measures a pet left alone all day instead: pinned, with the
// pointer away and no input at all, so after two minutes it renders at the
// idle tier; it records the private dirty memory beside the PSS, and the
// slopes of both are taken after REST_WARM_UP_MIN minutes. It needs no
// stand-in service (the brief simply fails), so it holds no fixed port.
//
//   node bench/soak/run.mjs [MINUTES] [--rest]      (default 30)
//
// Uses the loopback build (build/pemi-pet-loopback, or $PEMI_PET_LOOPBACK_BINARY),
// with --rest the release build (build/pemi-pet, or $PEMI_BIN), under a private
// Xvfb with openbox and xcompmgr. Figures depend on the machine and its load;
// nothing here is a pass/fail.

import { readFile } from 'node:fs/promises';
import { parseArgs } from 'node:util';
import { XSession, openPet, closePet, storageHome, inPage, waitFor } from '../../tests/shell/lib/pet.mjs';
import { LOOPBACK_BINARY, PET_BINARY, sleep } from '../../tests/shell/lib/xsession.mjs';
import { runDoor, startLoopbackBriefService } from '../../tests/shell/lib/door.mjs';
import { petWindowId, dragOrb, centreOf, line, restingGeometry } from '../../tests/shell/lib/pet-window.mjs';
import { processTree, cpuSeconds } from '../lib/cpu.mjs';
import { memoryMiB, pssMiB } from '../lib/memory.mjs';

const { values: options, positionals } = parseArgs({
  allowPositionals: true,
  options: { rest: { type: 'boolean', default: false } },
});
const MINUTES = Number(positionals[0] ?? 30);
const REST = options.rest;
const SAMPLE_MS = 30000;
// The first minutes load the page's caches, the shaders and the chat; the
// slope is taken over the samples after them. At rest the page renders at the
// full tier for its first two idle minutes and settles after that.
const WARM_UP_MIN = 2;
const REST_WARM_UP_MIN = 5;
if (REST && MINUTES * 60000 < REST_WARM_UP_MIN * 60000 + SAMPLE_MS) {
  throw new Error(`a rest soak needs at least ${REST_WARM_UP_MIN + SAMPLE_MS / 60000} minutes: its slopes start after ${REST_WARM_UP_MIN}`);
}
const HISTORY_CAP = 40;
const SKINS = ['orb', 'fuzzy', 'jelly'];
const THEMES = ['jade', 'amber', 'dusk'];

// The pet's UI process: the one started with --automation whose environment
// holds this run's private data directory (other pets may run on the machine).
async function petPid(xsession, home) {
  const { stdout } = await xsession.run('pgrep', ['-f', 'pemi-pet.*--automation']);
  for (const pid of stdout.split(/\s+/).filter(Boolean)) {
    const environ = await readFile(`/proc/${pid}/environ`, 'utf8').catch(() => '');
    if (environ.includes(home.env.XDG_DATA_HOME)) return Number(pid);
  }
  throw new Error('the pet process was not found');
}

// Least-squares slope of y over x.
function slope(points) {
  const n = points.length;
  const mx = points.reduce((s, p) => s + p.x, 0) / n;
  const my = points.reduce((s, p) => s + p.y, 0) / n;
  const sxy = points.reduce((s, p) => s + (p.x - mx) * (p.y - my), 0);
  const sxx = points.reduce((s, p) => s + (p.x - mx) ** 2, 0);
  return sxx === 0 ? 0 : sxy / sxx;
}

const ERROR_PROBE = `
  window.__soakErrors = [];
  window.addEventListener('error', (e) => window.__soakErrors.push(String(e.message)));
  window.addEventListener('unhandledrejection', (e) => window.__soakErrors.push(String(e.reason)));`;

const pageFigures = (pet) => pet.execute(`
  const chat = JSON.parse(localStorage.getItem('talvek:pet:teachchat') || '[]');
  return { errors: window.__soakErrors.slice(), history: chat.length };`);

async function poke(xsession, id) {
  const c = centreOf(await xsession.geometry(id));
  await xsession.clickAt(c.x, c.y, 300);
}

// A fling toward a screen edge: it coasts, bounces and tucks.
async function throwOrb(xsession, id, round) {
  const dx = round % 2 ? -30 : 30;
  const dy = round % 3 ? -20 : 20;
  await dragOrb(xsession, id, line(dx * 4, dy * 4, 8), { stepMs: 12, wait: false });
  await restingGeometry(xsession, id, { quietMs: 600 }).catch(() => {});
}

async function chatMessage(pet, svc, n, sent) {
  const text = `soak message ${n}`;
  const reply = `soak reply ${n}`;
  svc.chat.setReply(reply);
  await pet.execute(`document.getElementById('teachTab').click();`);
  const answered = await inPage(pet, `
    const input = document.getElementById('teachInput');
    input.value = arguments[0];
    input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
    const end = Date.now() + 20000;
    while (Date.now() < end) {
      const last = [...document.querySelectorAll('#tfeed .tmsg')].at(-1);
      if (last && !last.classList.contains('wait') && !document.getElementById('teachSend').disabled &&
          last.classList.contains('bot') && last.firstChild.textContent === arguments[1]) return true;
      await new Promise((r) => setTimeout(r, 100));
    }
    return false;`, [text, reply]);
  await pet.execute(`document.getElementById('teachMin').click();`);
  sent.push({ role: 'user', content: text });
  if (answered) sent.push({ role: 'assistant', content: reply });
  return answered;
}

async function feed(xsession, round) {
  const recovery = String(40 + ((round * 17) % 60));
  await runDoor(xsession, ['feed', '--recovery', recovery, '--source', 'Oura', '--hrv', '55']);
}

async function settings(pet, round) {
  await pet.execute(`
    window.Pemi.applySkin(arguments[0]);
    window.Pemi.applyTheme(arguments[1]);
    window.Pemi.setOpacity(0.6 + (arguments[2] % 4) / 10);`, [SKINS[round % 3], THEMES[round % 3], round]);
}

// A pet left alone: pinned, nothing touches it; a sample every SAMPLE_MS.
async function restMain() {
  const xsession = await XSession.start({ compositor: true });
  const home = await storageHome();
  let pet;
  const samples = [];
  try {
    await xsession.pointerTo(40, 40);
    pet = await openPet(xsession, { binary: PET_BINARY, env: home.env });
    await waitFor('window.Pemi', () => pet.execute('return typeof window.Pemi === "object"'));
    await pet.execute(ERROR_PROBE);
    await pet.execute('window.Pemi.setFrozen(true);');
    const root = await petPid(xsession, home);
    const started = Date.now();
    let last = null;
    for (let next = started; next <= started + MINUTES * 60000; next += SAMPLE_MS) {
      await sleep(Math.max(0, next - Date.now()));
      const pids = await processTree(root);
      const cpu = await cpuSeconds(pids);
      const now = Date.now();
      const errors = (await pet.execute('return window.__soakErrors.length;')) ?? 0;
      const cpuPercent = last ? (100 * (cpu - last.cpu)) / ((now - last.at) / 1000) : NaN;
      last = { cpu, at: now };
      const memory = await memoryMiB(pids);
      const s = { minute: (now - started) / 60000, pss: memory.pss, dirty: memory.dirty, cpuPercent, processes: pids.length, errors };
      samples.push(s);
      console.log(`${s.minute.toFixed(1).padStart(5)} min  PSS ${s.pss.toFixed(1)} MiB  private dirty ${s.dirty.toFixed(1)} MiB ` +
        `in ${s.processes} processes  CPU ${Number.isNaN(cpuPercent) ? '  -' : cpuPercent.toFixed(0).padStart(3)} %  errors ${errors}`);
    }
    // PSS shares the library pages among every process mapping them, so it
    // jumps by some 80 MiB when another WebKit program on the machine starts
    // or ends; the private dirty memory (heaps, buffers) is the pet's own
    // whatever else runs, and the better sign of a leak.
    const settled = samples.filter((s) => s.minute >= REST_WARM_UP_MIN);
    const slopeOf = (key) => slope(settled.map((s) => ({ x: s.minute, y: s[key] * 1024 })));
    const range = (key) => {
      const values = settled.map((s) => s[key]).sort((a, b) => a - b);
      return `from ${values[0].toFixed(1)} to ${values.at(-1).toFixed(1)} MiB, median ${values[values.length >> 1].toFixed(1)}, ` +
        `last ${settled.at(-1)[key].toFixed(1)}`;
    };
    const cpus = settled.map((s) => s.cpuPercent);
    console.log(`\nAt rest for ${((Date.now() - started) / 60000).toFixed(1)} minutes, ${samples.length} samples`);
    console.log(`  after the first ${REST_WARM_UP_MIN} minutes:`);
    console.log(`  PSS slope ${slopeOf('pss').toFixed(1)} KiB/min (${range('pss')})`);
    console.log(`  private dirty slope ${slopeOf('dirty').toFixed(1)} KiB/min (${range('dirty')})`);
    console.log(`  CPU after warm-up: mean ${(cpus.reduce((a, b) => a + b, 0) / cpus.length).toFixed(1)} % of a core`);
    console.log(`  JS errors: ${samples.at(-1).errors}`);
  } finally {
    if (pet) await closePet(xsession, pet).catch(() => {});
    await xsession.close();
    await home.remove();
  }
}

async function main() {
  const svc = await startLoopbackBriefService();
  const xsession = await XSession.start({ compositor: true });
  const home = await storageHome();
  let pet;
  const samples = [];
  const sent = [];
  let unanswered = 0;
  try {
    pet = await openPet(xsession, { binary: LOOPBACK_BINARY, env: home.env });
    await waitFor('window.Pemi', () => pet.execute('return typeof window.Pemi === "object"'));
    await pet.execute(ERROR_PROBE);
    const id = await petWindowId(xsession);
    const root = await petPid(xsession, home);
    const started = Date.now();
    const endAt = started + MINUTES * 60000;
    let nextSample = started;
    let lastCpu = null;

    const sample = async () => {
      const pids = await processTree(root);
      const cpu = await cpuSeconds(pids);
      const now = Date.now();
      const page = await pageFigures(pet);
      const cpuPercent = lastCpu ? (100 * (cpu - lastCpu.cpu)) / ((now - lastCpu.at) / 1000) : NaN;
      lastCpu = { cpu, at: now };
      const s = { minute: (now - started) / 60000, pss: (await pssMiB(pids)) * 1024, cpuPercent, processes: pids.length,
        errors: page.errors.length, history: page.history };
      samples.push(s);
      console.log(`${s.minute.toFixed(1).padStart(5)} min  PSS ${(s.pss / 1024).toFixed(1)} MiB in ${s.processes} ` +
        `processes  CPU ${Number.isNaN(cpuPercent) ? '  -' : cpuPercent.toFixed(0).padStart(3)} %  ` +
        `errors ${s.errors}  history ${s.history}`);
      nextSample += SAMPLE_MS;
    };

    // One round of the mix, then quiet long enough for the stroll to start.
    const actions = [
      () => poke(xsession, id),
      (round) => throwOrb(xsession, id, round),
      async (round) => {
        if (!(await chatMessage(pet, svc, round, sent))) unanswered += 1;
      },
      (round) => feed(xsession, round),
      () => poke(xsession, id),
      (round) => settings(pet, round),
    ];
    await sample();
    for (let round = 0; Date.now() < endAt; round++) {
      for (const act of actions) {
        await act(round);
        if (Date.now() >= nextSample) await sample();
      }
      // The stroll starts after 30 s without activity.
      const quietUntil = Math.min(endAt, Date.now() + 40000);
      while (Date.now() < quietUntil) {
        await sleep(Math.max(0, Math.min(quietUntil, nextSample) - Date.now()));
        if (Date.now() >= nextSample) await sample();
      }
    }
    await sample();

    const stored = JSON.parse(await pet.execute("return localStorage.getItem('talvek:pet:teachchat') || '[]'"));
    const expected = sent.slice(-HISTORY_CAP);
    const intact = JSON.stringify(stored) === JSON.stringify(expected);
    const errors = samples.at(-1).errors;
    const settled = samples.filter((s) => s.minute >= WARM_UP_MIN).map((s) => ({ x: s.minute, y: s.pss }));
    const perMinute = settled.length > 1 ? slope(settled) : NaN;
    const pss = samples.map((s) => s.pss / 1024);
    console.log(`\nSoak of ${((Date.now() - started) / 60000).toFixed(1)} minutes, ${samples.length} samples`);
    console.log(`  PSS slope after the first ${WARM_UP_MIN} minutes: ${perMinute.toFixed(1)} KiB/min (PSS from ${Math.min(...pss).toFixed(1)} ` +
      `to ${Math.max(...pss).toFixed(1)} MiB, last ${pss.at(-1).toFixed(1)} MiB)`);
    const cpus = samples.map((s) => s.cpuPercent).filter((c) => !Number.isNaN(c));
    console.log(`  CPU: mean ${(cpus.reduce((a, b) => a + b, 0) / cpus.length).toFixed(0)} % of a core`);
    console.log(`  JS errors: ${errors}${errors ? ' — ' + (await pageFigures(pet)).errors.slice(0, 5).join(' | ') : ''}`);
    console.log(`  chat: ${sent.filter((e) => e.role === 'user').length} messages, ${unanswered} unanswered; ` +
      `history ${intact ? 'intact' : 'NOT intact'} (${stored.length} entries, the last ${expected.length} expected)`);
  } finally {
    if (pet) await closePet(xsession, pet).catch(() => {});
    await xsession.close();
    await home.remove();
    await svc.close();
  }
}

await (REST ? restMain() : main());
