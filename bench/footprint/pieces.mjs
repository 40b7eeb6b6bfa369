#!/usr/bin/env node
// Where the pet's cost at rest goes: CPU (% of one core) and PSS per process
// of the shell (UI, web, network), plus the X server and the compositing
// manager it makes work, with the orb's pieces switched off one at a time;
// then the same while it strolls. Needs the test build (its page carries
// the read-only debug view, whose scene objects can be hidden). Never run by
// the tests; figures depend on the machine, the load average is printed.
//
//   node bench/footprint/pieces.mjs [--binary PATH] [--sample SECONDS]

import { readFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { XSession, LOOPBACK_BINARY } from '../../tests/shell/lib/xsession.mjs';
import { openPet, closePet, inPage, storageHome } from '../../tests/shell/lib/pet.mjs';
import { processTree, cpuSeconds } from '../lib/cpu.mjs';
import { pssMiB } from '../lib/memory.mjs';
import { PROBE, READ_PROBE, between, sleep } from '../lib/frame-probe.mjs';

const { values: options } = parseArgs({
  options: {
    binary: { type: 'string', default: LOOPBACK_BINARY },
    sample: { type: 'string', default: '20' },
  },
});
const BINARY = path.resolve(options.binary);
const SAMPLE_MS = Number(options.sample) * 1000;
const REST_WAIT_MS = 130000; // the page's idle tier starts after two minutes without input
const STROLL_WAIT_MS = 32000; // the stroll starts 30 s after the last activity
const SCREEN = { width: 1920, height: 1080 };

// What is drawn, switched through the debug view's scene objects.
const VARIANTS = [
  ['everything drawn', ''],
  ['halo hidden', 'S.halo.visible = false;'],
  ['core hidden', 'S.core.visible = false;'],
  ['nothing drawn (cleared only)', 'S.scene.visible = false;'],
];
const RESTORE = 'S.halo.visible = true; S.core.visible = true; S.scene.visible = true;';
const inScene = (code) => `const S = window.__PEMI_DEBUG__.S; ${code}`;

async function comm(pid) {
  return (await readFile(`/proc/${pid}/comm`, 'utf8').catch(() => '?')).trim();
}

async function newest(xsession, name) {
  const { stdout } = await xsession.run('pgrep', ['-n', '-x', name]).catch(() => ({ stdout: '' }));
  return Number(stdout.trim()) || null;
}

// CPU % and PSS of each named process over `ms`, and the page's frame rate.
async function measure(session, groups, ms) {
  const before = await Promise.all(groups.map((g) => cpuSeconds(g.pids)));
  const frames = await inPage(session, READ_PROBE);
  const started = Date.now();
  await sleep(ms);
  const after = await Promise.all(groups.map((g) => cpuSeconds(g.pids)));
  const seconds = (Date.now() - started) / 1000;
  const { fps } = between(frames, await inPage(session, READ_PROBE), seconds * 1000);
  const row = { fps: fps.toFixed(1), load: os.loadavg()[0].toFixed(1) };
  for (const [i, g] of groups.entries()) {
    row[`${g.name} CPU %`] = ((100 * (after[i] - before[i])) / seconds).toFixed(1);
  }
  for (const g of groups) row[`${g.name} PSS MiB`] = (await pssMiB(g.pids)).toFixed(0);
  return row;
}

async function processGroups(xsession, shellPid) {
  const byName = new Map();
  for (const pid of await processTree(shellPid)) {
    const name = await comm(pid);
    byName.set(name, [...(byName.get(name) ?? []), pid]);
  }
  const groups = [...byName].map(([name, pids]) => ({ name, pids }));
  for (const name of ['Xvfb', 'xcompmgr']) {
    const pid = await newest(xsession, name);
    if (pid) groups.push({ name, pids: [pid] });
  }
  return groups;
}

async function main() {
  const xsession = await XSession.start(SCREEN);
  const home = await storageHome();
  let session;
  try {
    await xsession.pointerTo(SCREEN.width / 2, SCREEN.height / 2);
    session = await openPet(xsession, { binary: BINARY, env: home.env });
    const { stdout } = await xsession.run('pgrep', ['-n', '-f', `^${BINARY} --automation`]);
    const groups = await processGroups(xsession, Number(stdout.trim()));
    await inPage(session, PROBE);
    await inPage(session, 'window.Pemi.setFrozen(true);');
    await sleep(REST_WAIT_MS);
    const rows = {};
    for (const [name, code] of VARIANTS) {
      await inPage(session, inScene(RESTORE + code));
      await sleep(2000);
      rows[`at rest, pinned: ${name}`] = await measure(session, groups, SAMPLE_MS);
    }
    await inPage(session, inScene(RESTORE));
    await inPage(session, 'window.Pemi.setFrozen(false);');
    await sleep(STROLL_WAIT_MS);
    const strolling = await inPage(session, 'return window.Pemi.getLook().frozen === false;');
    rows['stroll, everything drawn'] = await measure(session, groups, SAMPLE_MS);
    if (!strolling) console.log('note: the pet did not unpin; the stroll row is not a stroll');
    console.log(`\n${BINARY}, 360 x 420 on Xvfb ${SCREEN.width} x ${SCREEN.height} + openbox + xcompmgr, `
      + `${os.cpus().length} cores; samples of ${SAMPLE_MS / 1000} s.`);
    console.table(rows);
  } finally {
    if (session) await closePet(xsession, session).catch(() => {});
    await xsession.close();
    await home.remove();
  }
}

await main();
