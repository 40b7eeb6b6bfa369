// Click-through benchmark (never run by the tests).
//
//   node bench/clickthrough/run.mjs [--binary PATH] [--crossings N] [--seconds S]
//
// 1. Latency: the pointer is moved by xdotool from a transparent corner of the
//    pet window onto the orb, N times, each after a random pause so that the
//    move lands at every phase of the watcher's period. One xdotool process
//    reads its commands from a pipe, so no process start sits in the figures;
//    each move is followed by a location query whose answer confirms it.
//    Measured: to the X server reporting the window's input shape as catching
//    again (shape_watch, same monotonic clock), from the move being sent
//    (an upper bound) and from its confirmation (a lower bound).
// 2. CPU: the watcher thread's own CPU time (schedstat, ns), the UI thread's
//    and the whole UI process's, over S seconds each with the pointer resting
//    on the orb, resting outside it, and with the interactive flag set.

import { readFile, readdir } from 'node:fs/promises';
import { parseArgs } from 'node:util';
import { XSession, PET_BINARY, sleep, waitFor } from '../../tests/shell/lib/xsession.mjs';
import { PetSession } from '../../tests/shell/lib/webdriver.mjs';
import { buildProbe } from '../lib/native-probe.mjs';

const { values: options } = parseArgs({
  options: {
    binary: { type: 'string', default: PET_BINARY },
    crossings: { type: 'string', default: '200' },
    seconds: { type: 'string', default: '60' },
  },
});
const CROSSINGS = Number(options.crossings);
const SECONDS = Number(options.seconds);

const nowNs = () => process.hrtime.bigint();
const ms = (ns) => Number(ns) / 1e6;

// Calls `handle` with each whole line the stream sends.
function onLines(stream, handle) {
  let pending = '';
  stream.setEncoding('utf8');
  stream.on('data', (chunk) => {
    pending += chunk;
    const lines = pending.split('\n');
    pending = lines.pop();
    for (const line of lines) handle(line);
  });
}

// Follows the probe's lines: the latest input-shape state and when it began.
function followShape(xsession, probe, windowId) {
  const child = xsession.spawn(probe, [windowId], { stdio: ['ignore', 'pipe', 'inherit'] });
  const shape = { state: null, since: 0n };
  onLines(child.stdout, (line) => {
    const [at, state] = line.split(' ');
    shape.state = state;
    shape.since = BigInt(at);
  });
  return shape;
}

// One xdotool reading commands from its stdin; move() resolves once xdotool
// has answered the location query that follows the move.
function pointerDriver(xsession) {
  const child = xsession.spawn('xdotool', ['-'], { stdio: ['pipe', 'pipe', 'inherit'] });
  const waiting = [];
  onLines(child.stdout, () => waiting.shift()?.());
  return {
    move(x, y) {
      return new Promise((resolve) => {
        waiting.push(resolve);
        child.stdin.write(`mousemove ${Math.round(x)} ${Math.round(y)}\ngetmouselocation\n`);
      });
    },
  };
}

function quantile(sorted, q) {
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mean = values.reduce((a, b) => a + b, 0) / values.length;
  return {
    median: quantile(sorted, 0.5).toFixed(1),
    p95: quantile(sorted, 0.95).toFixed(1),
    min: sorted[0].toFixed(1),
    max: sorted.at(-1).toFixed(1),
    mean: mean.toFixed(1),
  };
}

async function threadNs(pid, tid) {
  return BigInt((await readFile(`/proc/${pid}/task/${tid}/schedstat`, 'utf8')).split(' ')[0]);
}

async function processNs(pid) {
  let total = 0n;
  for (const tid of await readdir(`/proc/${pid}/task`)) total += await threadNs(pid, tid).catch(() => 0n);
  return total;
}

async function watcherTid(pid) {
  for (const tid of await readdir(`/proc/${pid}/task`)) {
    const name = (await readFile(`/proc/${pid}/task/${tid}/comm`, 'utf8')).trim();
    if (name === 'pemi-watcher') return tid;
  }
  throw new Error('no pemi-watcher thread');
}

async function main() {
  const probe = await buildProbe('shape_watch');
  const xsession = await XSession.start({ width: 1280, height: 800, compositor: false });
  let pet;
  try {
    pet = await PetSession.start(xsession, options.binary);
    const id = await waitFor('the pet window', async () => (await xsession.windowsNamed('Pemi'))[0]);
    await waitFor('the page', () => pet.execute('return document.readyState === "complete";'));
    await pet.execute('window.Pemi?.setFrozen?.(true);');
    await sleep(2000);
    const pid = await xsession.xdotool('getwindowpid', id);
    const watcher = await watcherTid(pid);
    const shape = followShape(xsession, probe, id);
    const g = await xsession.geometry(id);
    const outside = { x: g.x + 6, y: g.y + 6 };
    const orb = { x: g.x + g.width / 2, y: g.y + g.height / 2 };

    const pointer = pointerDriver(xsession);
    const fromSent = [];
    const fromConfirmed = [];
    const moveTimes = [];
    for (let i = 0; i < CROSSINGS; i += 1) {
      await pointer.move(outside.x, outside.y);
      await waitFor('passing', () => shape.state === 'passing', { everyMs: 5 });
      await sleep(20 + Math.random() * 120);
      const sent = nowNs();
      await pointer.move(orb.x, orb.y);
      const confirmed = nowNs();
      await waitFor('catching', () => shape.state === 'catching' && shape.since >= sent, { everyMs: 1 });
      fromSent.push(ms(shape.since - sent));
      fromConfirmed.push(ms(shape.since - confirmed));
      moveTimes.push(ms(confirmed - sent));
    }
    console.log(`Latency over ${CROSSINGS} crossings, ms (window ${g.width}x${g.height} at ${g.x},${g.y}):`);
    console.table({
      'from the move sent': summary(fromSent),
      'from the move confirmed': summary(fromConfirmed),
      'move round trip': summary(moveTimes),
    });

    const setInteractive = (on) =>
      pet.executeAsync(`const done = arguments[arguments.length - 1];
        window.__PEMI__.invoke('set_interactive', { on: ${on} }).then(() => done('ok'), (e) => done(String(e)));`);
    const conditions = [
      { name: 'resting on the orb', at: orb, on: false },
      { name: 'resting outside the orb', at: outside, on: false },
      { name: 'interactive flag true', at: outside, on: true },
    ];
    const cpu = {};
    for (const c of conditions) {
      await setInteractive(c.on);
      await pointer.move(c.at.x, c.at.y);
      await sleep(1000);
      const start = { watcher: await threadNs(pid, watcher), ui: await threadNs(pid, pid), all: await processNs(pid) };
      const began = nowNs();
      await sleep(SECONDS * 1000);
      const end = { watcher: await threadNs(pid, watcher), ui: await threadNs(pid, pid), all: await processNs(pid) };
      const perMinute = (key) => ((ms(end[key] - start[key]) * 60000) / ms(nowNs() - began)).toFixed(2);
      cpu[c.name] = { 'watcher thread': perMinute('watcher'), 'UI thread': perMinute('ui'), 'UI process': perMinute('all') };
    }
    console.log(`CPU time per minute, ms (measured over ${SECONDS} s each):`);
    console.table(cpu);
  } finally {
    await pet?.close();
    await xsession.close();
  }
}

await main();
