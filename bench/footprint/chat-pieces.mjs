#!/usr/bin/env node
// What the open chat costs, piece by piece: the shell with its chat panel open
// (the full tier), measured as it is and then with one piece of the picture
// switched off at a time through the page's styles. CPU (% of one core) of
// the shell's processes, the page's rendered frames a second, and CPU per
// frame a second. Never run by the tests; figures depend on the machine.
//
//   node bench/footprint/chat-pieces.mjs [--binary PATH] [--sample S] [--env K=V ...]

import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { XSession, PET_BINARY } from '../../tests/shell/lib/xsession.mjs';
import { processTree, cpuSeconds } from '../lib/cpu.mjs';
import { PROBE, READ_PROBE, between, sleep } from '../lib/frame-probe.mjs';
import { startShell } from './sides.mjs';

const { values: options } = parseArgs({
  options: {
    binary: { type: 'string', default: PET_BINARY },
    sample: { type: 'string', default: '10' },
    env: { type: 'string', multiple: true, default: [] },
    rounds: { type: 'string', default: '2' },
  },
});
const SAMPLE_MS = Number(options.sample) * 1000;
const ENV = Object.fromEntries(options.env.map((kv) => [kv.slice(0, kv.indexOf('=')), kv.slice(kv.indexOf('=') + 1)]));

// Each variant sets style properties on elements (the page's policy lets a
// script set them, not add a style sheet); every variant starts from none.
const BLUR_OFF = [['#teach', 'backdrop-filter', 'none'], ['#teach', '-webkit-backdrop-filter', 'none']];
const CANVAS_OFF = [['#scene', 'visibility', 'hidden']];
const VARIANTS = [
  ['as it is', []],
  ['no backdrop blur', BLUR_OFF],
  ['no panel shadow', [['#teach', 'box-shadow', 'none']]],
  ['canvas hidden', CANVAS_OFF],
  ['canvas hidden, no blur', [...CANVAS_OFF, ...BLUR_OFF]],
];
const TOUCHED = ['backdrop-filter', '-webkit-backdrop-filter', 'box-shadow', 'visibility'];
const STYLE = (changes) => `
  for (const id of ['#teach', '#scene']) for (const p of ${JSON.stringify(TOUCHED)}) document.querySelector(id).style.removeProperty(p);
  for (const [id, p, v] of ${JSON.stringify(changes)}) document.querySelector(id).style.setProperty(p, v, 'important');`;

const KEEP_OPEN = `
  document.getElementById('teachInput').dispatchEvent(new Event('input'));
  if (document.getElementById('teach').classList.contains('closed')) throw new Error('the chat closed');`;

async function measure(shell) {
  const pids = await processTree(shell.pid);
  const probe = await shell.exec(READ_PROBE);
  const before = await cpuSeconds(pids);
  const started = Date.now();
  await sleep(SAMPLE_MS);
  const cpu = (100 * ((await cpuSeconds(pids)) - before)) / ((Date.now() - started) / 1000);
  const { fps } = between(probe, await shell.exec(READ_PROBE), Date.now() - started);
  return { cpu, fps };
}

const xsession = await XSession.start({ width: 1920, height: 1080, compositor: true });
try {
  await xsession.pointerTo(300, 900);
  const shell = await startShell(xsession, path.resolve(options.binary), { env: ENV });
  try {
    await shell.exec(PROBE);
    await shell.exec("document.getElementById('teachTab').click();");
    await sleep(3000);
    const rows = new Map(VARIANTS.map(([name]) => [name, []]));
    for (let round = 0; round < Number(options.rounds); round++) {
      for (const [name, css] of VARIANTS) {
        await shell.exec(STYLE(css));
        // Typing restarts the minute after which the pet's chat closes itself.
        await shell.exec(KEEP_OPEN);
        await sleep(1000);
        rows.get(name).push(await measure(shell));
      }
    }
    console.log(`chat open, ${SAMPLE_MS / 1000} s samples, ${options.rounds} rounds; load ${os.loadavg()[0].toFixed(1)}`);
    console.table([...rows].map(([name, runs]) => ({
      variant: name,
      'CPU %': runs.map((r) => r.cpu.toFixed(0)).join(' '),
      fps: runs.map((r) => r.fps.toFixed(1)).join(' '),
      'CPU % per fps': runs.map((r) => (r.cpu / r.fps).toFixed(2)).join(' '),
    })));
  } finally {
    await shell.close();
  }
} finally {
  await xsession.close();
}
