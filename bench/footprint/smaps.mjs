#!/usr/bin/env node
// What a process's memory is: its PSS from /proc/PID/smaps, summed by mapping
// (each file, or the kind of an unnamed one) and split into code (executable
// mappings of files), other file data, and anonymous memory (heaps, the
// JavaScript engine's memory, driver buffers), largest first.
//
//   node bench/footprint/smaps.mjs PID|FILE [--top N]
//
// FILE: a copy of an smaps file (profile.mjs keeps them).

import { readFile } from 'node:fs/promises';
import { parseArgs } from 'node:util';

const { values: options, positionals } = parseArgs({
  allowPositionals: true,
  options: { top: { type: 'string', default: '30' } },
});
const pid = positionals[0];
const text = await readFile(/^\d+$/.test(pid) ? `/proc/${pid}/smaps` : pid, 'utf8');

const byMapping = new Map();
const byKind = new Map();
let current = null;
for (const line of text.split('\n')) {
  const head = line.match(/^[0-9a-f]+-[0-9a-f]+ (\S{4}) \S+ \S+ \d+\s*(.*)$/);
  if (head) {
    const [, perms, name] = head;
    const label = name || '[anonymous]';
    const kind = !name || name.startsWith('[') || name.startsWith('/memfd:') || name.startsWith('/dev/')
      ? `anonymous or device: ${name.startsWith('/memfd:') ? 'memfd' : name.startsWith('/dev/') ? 'device' : label}`
      : perms.includes('x') ? 'code (executable file mappings)' : 'file data (read-only or writable file mappings)';
    current = { label: `${label} ${perms}`, kind };
    continue;
  }
  const pss = line.match(/^Pss:\s+(\d+) kB/);
  if (pss && current) {
    const kib = Number(pss[1]);
    byMapping.set(current.label, (byMapping.get(current.label) ?? 0) + kib);
    byKind.set(current.kind, (byKind.get(current.kind) ?? 0) + kib);
  }
}

const mib = (kib) => (kib / 1024).toFixed(1);
const total = [...byKind.values()].reduce((a, b) => a + b, 0);
console.log(`PSS of ${pid}: ${mib(total)} MiB`);
for (const [kind, kib] of [...byKind].sort((a, b) => b[1] - a[1])) console.log(`  ${mib(kib).padStart(7)} MiB  ${kind}`);
console.log(`\nlargest mappings:`);
for (const [label, kib] of [...byMapping].sort((a, b) => b[1] - a[1]).slice(0, Number(options.top))) {
  console.log(`  ${mib(kib).padStart(7)} MiB  ${label}`);
}
