// Proportional set size of processes, from /proc (Linux only): shared pages
// count once in total across everyone who maps them.

import { readFile } from 'node:fs/promises';

async function pssKiB(pid) {
  try {
    const rollup = await readFile(`/proc/${pid}/smaps_rollup`, 'utf8');
    return Number(rollup.match(/^Pss:\s+(\d+) kB/m)?.[1] ?? 0);
  } catch {
    return 0; // gone, or not ours to read
  }
}

// MiB of PSS summed over `pids`.
export async function pssMiB(pids) {
  let kib = 0;
  for (const pid of pids) kib += await pssKiB(pid);
  return kib / 1024;
}
