// CPU time of a process and everything it started, from /proc (Linux only).

import { readFile, readdir } from 'node:fs/promises';

const TICKS_PER_S = 100; // USER_HZ on Linux

async function stat(pid) {
  try {
    const text = await readFile(`/proc/${pid}/stat`, 'utf8');
    // The command name may hold spaces; the fields after it are fixed.
    const fields = text.slice(text.lastIndexOf(')') + 2).split(' ');
    return { ppid: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) };
  } catch {
    return null;
  }
}

// Every live process in the tree under `root` (root included).
export async function processTree(root) {
  const all = new Map();
  for (const name of await readdir('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    const s = await stat(name);
    if (s) all.set(Number(name), s);
  }
  const tree = new Set([root]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [pid, s] of all) {
      if (!tree.has(pid) && tree.has(s.ppid)) {
        tree.add(pid);
        grew = true;
      }
    }
  }
  return [...tree].filter((pid) => all.has(pid));
}

// Seconds of CPU the processes have used so far (exited ones count nothing).
export async function cpuSeconds(pids) {
  let ticks = 0;
  for (const pid of pids) ticks += (await stat(pid))?.ticks ?? 0;
  return ticks / TICKS_PER_S;
}

// Percent of one core the tree under `root` used during `ms` of wall time.
export async function cpuPercent(root, ms) {
  const pids = await processTree(root);
  const before = await cpuSeconds(pids);
  const started = Date.now();
  await new Promise((r) => setTimeout(r, ms));
  const used = (await cpuSeconds(pids)) - before;
  return (100 * used) / ((Date.now() - started) / 1000);
}
