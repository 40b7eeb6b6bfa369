// Small X11 programs the benchmarks watch the screen with, compiled on first
// use into a temporary directory.

import { execFile } from 'node:child_process';
import { mkdtemp } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

const HERE = path.dirname(fileURLToPath(import.meta.url));

// name: a source file in bench/lib without its .cpp; returns the program's path.
export async function buildProbe(name) {
  const dir = await mkdtemp(path.join(os.tmpdir(), 'pemi-bench-'));
  const probe = path.join(dir, name);
  await promisify(execFile)('g++', ['-std=c++20', '-O2', '-o', probe, path.join(HERE, `${name}.cpp`), '-lX11', '-lXext']);
  return probe;
}
