// The machine's processes, read from /proc, for tests that look at the pet's
// own (its web processes, their sandbox).

import { readdir, readFile } from 'node:fs/promises';

// Every process on the machine: pid, parent, and the name the kernel keeps
// (cut to 15 characters, so the web process reads "WebKitWebProces").
async function processTable() {
  const rows = [];
  for (const name of await readdir('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = await readFile(`/proc/${name}/stat`, 'utf8');
      const close = stat.lastIndexOf(')');
      const [state, ppid] = stat.slice(close + 2).split(' ');
      if (state !== 'Z') rows.push({ pid: Number(name), comm: stat.slice(stat.indexOf('(') + 1, close), ppid: Number(ppid) });
    } catch {
      // gone while we looked
    }
  }
  return rows;
}

// Every process below `root`, however deep (a web process inside its sandbox
// is still a descendant), as { pid, comm }.
async function descendantsOf(root) {
  const rows = await processTable();
  const family = new Set([root]);
  for (let grew = true; grew;) {
    grew = false;
    for (const row of rows) {
      if (!family.has(row.pid) && family.has(row.ppid)) {
        family.add(row.pid);
        grew = true;
      }
    }
  }
  return rows.filter((row) => row.pid !== root && family.has(row.pid));
}

// The web processes below `root`.
export async function webProcessesOf(root) {
  return (await descendantsOf(root)).filter((row) => row.comm.startsWith('WebKitWebProces')).map((row) => row.pid);
}

// The pids of every process below `root`.
export async function childrenOf(root) {
  return (await descendantsOf(root)).map((row) => row.pid);
}

// Whether any of `pids` still runs (a zombie has ended).
export async function anyRunning(pids) {
  const running = new Set((await processTable()).map((row) => row.pid));
  return pids.some((pid) => running.has(pid));
}
