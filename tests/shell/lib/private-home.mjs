// Folders of a test's own for what a program keeps (XDG data, cache, config
// and state), so a run never touches the user's or another run's.

import { mkdir, mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';

// A fresh folder named `prefix…` in the temporary folder, holding the XDG
// homes, and with `home` a HOME, with `runtime` a private XDG_RUNTIME_DIR
// (both made).
// → { root, env (the variables), remove() }
export async function privateHome(prefix, { home = false, runtime = false } = {}) {
  const root = await mkdtemp(path.join(os.tmpdir(), prefix));
  const env = {
    XDG_DATA_HOME: path.join(root, 'data'), XDG_CACHE_HOME: path.join(root, 'cache'), XDG_CONFIG_HOME: path.join(root, 'config'),
    XDG_STATE_HOME: path.join(root, 'state'),
  };
  if (home) {
    env.HOME = path.join(root, 'home');
    await mkdir(env.HOME, { recursive: true });
  }
  if (runtime) {
    env.XDG_RUNTIME_DIR = path.join(root, 'run');
    await mkdir(env.XDG_RUNTIME_DIR, { recursive: true, mode: 0o700 });
  }
  return { root, env, remove: () => rm(root, { recursive: true, force: true, maxRetries: 5 }) };
}
