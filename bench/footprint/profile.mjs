#!/usr/bin/env node
// Where the shell's CPU goes, by function: `perf record` on each of its
// processes (UI, web, network), on the X server and on the compositing
// manager, at rest (pinned, after the page's two idle minutes) and then with
// the chat open. Needs `perf` (Debian's linux-perf). Writes one perf.data per
// process and phase into the output directory and prints the top entries of
// each (`perf report --sort dso,sym`, self time), and keeps a copy of each
// process's memory map at rest for smaps.mjs. Never run by the tests.
//
//   node bench/footprint/profile.mjs [--binary PATH] [--out DIR] [--sample S] [--env K=V ...]
//
// --env: extra environment for the shell (a lever to profile).

import { execFile } from 'node:child_process';
import { mkdir, readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { parseArgs, promisify } from 'node:util';
import { XSession, PET_BINARY } from '../../tests/shell/lib/xsession.mjs';
import { processTree } from '../lib/cpu.mjs';
import { PROBE, sleep } from '../lib/frame-probe.mjs';
import { startShell } from './sides.mjs';

const run = promisify(execFile);

const { values: options } = parseArgs({
  options: {
    binary: { type: 'string', default: PET_BINARY },
    out: { type: 'string', default: '/tmp/pemi-profile' },
    sample: { type: 'string', default: '20' },
    env: { type: 'string', multiple: true, default: [] },
    top: { type: 'string', default: '25' },
  },
});
const BINARY = path.resolve(options.binary);
const SAMPLE_S = Number(options.sample);
const REST_WAIT_MS = 130000;
const SETTLE_MS = 3000;
const ENV = Object.fromEntries(options.env.map((kv) => [kv.slice(0, kv.indexOf('=')), kv.slice(kv.indexOf('=') + 1)]));

const comm = async (pid) => (await readFile(`/proc/${pid}/comm`, 'utf8').catch(() => '?')).trim();

async function newest(xsession, name) {
  const { stdout } = await xsession.run('pgrep', ['-n', '-x', name]).catch(() => ({ stdout: '' }));
  return Number(stdout.trim()) || null;
}

// One `perf record` per process, all at once, for SAMPLE_S seconds.
async function record(targets, phase) {
  await Promise.all(targets.map(({ name, pid }) =>
    run('perf', ['record', '-F', '499', '-g', '-p', String(pid), '-o', path.join(options.out, `${phase}-${name}.data`),
      '--', 'sleep', String(SAMPLE_S)], { maxBuffer: 1 << 24 }).catch((e) => console.error(`perf on ${name}: ${e.message}`))));
}

async function top(phase, name) {
  const file = path.join(options.out, `${phase}-${name}.data`);
  const { stdout } = await run('perf', ['report', '-i', file, '--no-children', '--sort', 'dso,sym', '--stdio', '-g', 'none',
    '--percent-limit', '0.7'], { maxBuffer: 1 << 26 }).catch((e) => ({ stdout: e.message }));
  const lines = stdout.split('\n').filter((l) => l.trim() && (!l.startsWith('#') || l.includes('Samples')));
  console.log(`\n== ${phase}: ${name}`);
  console.log(lines.slice(0, Number(options.top) + 1).join('\n'));
}

await mkdir(options.out, { recursive: true });
const xsession = await XSession.start({ width: 1920, height: 1080, compositor: true });
try {
  await xsession.pointerTo(300, 900);
  const shell = await startShell(xsession, BINARY, { env: ENV });
  try {
    await shell.exec(PROBE);
    await shell.exec('window.Pemi.setFrozen(true);');
    await sleep(REST_WAIT_MS);
    const targets = [];
    for (const pid of await processTree(shell.pid)) targets.push({ name: `${await comm(pid)}-${pid}`, pid });
    for (const name of ['Xvfb', 'xcompmgr']) {
      const pid = await newest(xsession, name);
      if (pid) targets.push({ name, pid });
    }
    await record(targets, 'rest');
    // For smaps.mjs: the memory maps at rest, read before the shell ends.
    // (/proc files report no size, so they are read, not copied.)
    for (const { name, pid } of targets) {
      const smaps = await readFile(`/proc/${pid}/smaps`, 'utf8').catch(() => '');
      await writeFile(path.join(options.out, `rest-${name}.smaps`), smaps);
    }
    await shell.exec("document.getElementById('teachTab').click();");
    await sleep(SETTLE_MS);
    await record(targets, 'chat');
    for (const phase of ['rest', 'chat']) for (const { name } of targets) await top(phase, name);
  } finally {
    await shell.close();
  }
} finally {
  await xsession.close();
}
