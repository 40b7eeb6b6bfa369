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

// The pet's own process below a WebDriver session's driver.
export async function petProcessOf(driverPid) {
  const pet = (await descendantsOf(driverPid)).find((row) => row.comm.startsWith('pemi-pet'));
  return pet?.pid ?? null;
}

// How often a thread of `pid` named `name` has gone to sleep of its own
// accord: it stays put while the thread sleeps.
export async function voluntarySwitches(pid, name) {
  for (const tid of await readdir(`/proc/${pid}/task`)) {
    const comm = (await readFile(`/proc/${pid}/task/${tid}/comm`, 'utf8').catch(() => '')).trim();
    if (comm !== name) continue;
    const status = await readFile(`/proc/${pid}/task/${tid}/status`, 'utf8');
    return Number(status.match(/^voluntary_ctxt_switches:\s+(\d+)/m)[1]);
  }
  throw new Error(`no thread ${name} in ${pid}`);
}
