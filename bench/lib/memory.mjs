// Memory of processes, from /proc (Linux only). PSS (proportional set size)
// counts shared pages once in total across everyone who maps them; private
// pages are mapped by no other process at the moment, which for a library's
// clean pages depends on what else runs; private dirty pages (heaps, buffers,
// written data) are the process's own whatever else runs.

import { readFile } from 'node:fs/promises';

const FIELDS = { pss: /^Pss:\s+(\d+) kB/m, privateClean: /^Private_Clean:\s+(\d+) kB/m, privateDirty: /^Private_Dirty:\s+(\d+) kB/m, rss: /^Rss:\s+(\d+) kB/m };

async function rollupKiB(pid) {
  try {
    const rollup = await readFile(`/proc/${pid}/smaps_rollup`, 'utf8');
    return Object.fromEntries(Object.entries(FIELDS).map(([key, re]) => [key, Number(rollup.match(re)?.[1] ?? 0)]));
  } catch {
    return null; // gone, or not ours to read
  }
}

// MiB of PSS summed over `pids`.
export async function pssMiB(pids) {
  return (await memoryMiB(pids)).pss;
}

// { pss, private, dirty, rss } in MiB summed over `pids`; dirty is the private dirty part.
export async function memoryMiB(pids) {
  const sum = { pss: 0, private: 0, dirty: 0, rss: 0 };
  for (const pid of pids) {
    const r = await rollupKiB(pid);
    if (!r) continue;
    sum.pss += r.pss / 1024;
    sum.private += (r.privateClean + r.privateDirty) / 1024;
    sum.dirty += r.privateDirty / 1024;
    sum.rss += r.rss / 1024;
  }
  return sum;
}
