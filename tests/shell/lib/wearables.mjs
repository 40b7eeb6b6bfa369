// What a wearable sign-in needs on a test's X session: a GNOME Keyring on its
// bus (unless `keyring` is false), Oura's and WHOOP's stand-in, an xdg-open
// stand-in first on PATH, and a home of the test's own, where the loopback
// build's `pemi-pet connect` remembers the connection and the pet reads it.
// `prepareWearables` fits pet-on-desktop's `prepare`; give it the pet's
// storage `home` so both use the same configuration folder.

import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { readdir, readFile, rm } from 'node:fs/promises';
import path from 'node:path';
import { LOOPBACK_BINARY } from './xsession.mjs';
import { privateHome } from './private-home.mjs';
import { runDoor } from './door.mjs';
import { startKeyring } from './keyring.mjs';
import { startWearableStandIn } from './wearable-standin.mjs';
import { makeBrowserStandIn } from './browser-standin.mjs';

const DOOR_LIMIT_MS = 60000;

// home: { env } with the XDG folders to use (pet.mjs's storageHome); by
// default folders of its own. browser: 'follow' or 'fail' (browser-standin).
// → { root, env (for connect and the pet), connections (the file's path),
//     standIn, browser, keyring, connect(name), run(args, lines), close() }
export async function prepareWearables(xsession, { keyring = true, browser = 'follow', home = null } = {}) {
  const own = await privateHome('pemi-wearable-', { home: true });
  const parts = { root: own.root };
  try {
    const folders = home?.env ?? own.env;
    parts.connections = path.join(folders.XDG_CONFIG_HOME, 'pemi-pet', 'connections.json');
    parts.standIn = await startWearableStandIn();
    parts.browser = await makeBrowserStandIn({ mode: browser });
    if (keyring) parts.keyring = await startKeyring(xsession);
    parts.env = {
      ...folders,
      HOME: own.env.HOME,
      PATH: `${parts.browser.dir}:${process.env.PATH}`,
      PEMI_TEST_WEARABLE_ORIGIN: parts.standIn.origin,
    };
  } catch (error) {
    await closeParts(parts);
    throw error;
  }

  // `pemi-pet ARGS` with standard input written a line at a time: `lines`
  // are texts, or async functions that give one when it is known.
  const run = async (args, lines = []) => {
    const child = spawn(LOOPBACK_BINARY, args, { env: xsession.env(parts.env), stdio: ['pipe', 'pipe', 'pipe'] });
    let stdout = '';
    let stderr = '';
    child.stdout.setEncoding('utf8').on('data', (text) => (stdout += text));
    child.stderr.setEncoding('utf8').on('data', (text) => (stderr += text));
    child.stdin.on('error', () => {});
    const timer = setTimeout(() => child.kill('SIGKILL'), DOOR_LIMIT_MS);
    const exited = once(child, 'exit');
    for (const line of lines) {
      const text = typeof line === 'function' ? await Promise.race([line(), exited.then(() => null)]) : line;
      if (text === null) break;
      child.stdin.write(`${text}\n`);
    }
    child.stdin.end();
    const [code, signal] = await exited;
    clearTimeout(timer);
    if (signal) throw new Error(`pemi-pet ${args.join(' ')} did not finish within ${DOOR_LIMIT_MS} ms`);
    return { code, stdout, stderr };
  };

  // Signs in to `name` as the user would: the registered application's id
  // and secret, and for WHOOP the address the browser landed on.
  const connect = (name) => {
    const service = parts.standIn[name];
    if (name === 'oura') {
      return runDoor(xsession, ['connect', 'oura'], { input: `${service.clientId}\n${service.clientSecret}\n`, env: parts.env });
    }
    return run(['connect', name], [service.clientId, service.clientSecret, () => parts.browser.landed()]);
  };

  return { ...parts, run, connect, close: () => closeParts(parts) };
}

async function closeParts({ root, standIn, browser, keyring }) {
  await standIn?.close();
  await keyring?.close();
  await browser?.close();
  await rm(root, { recursive: true, force: true, maxRetries: 5 });
}

// Every file under `dir` that holds one of `secrets`, as "file: secret".
export async function filesHolding(dir, secrets) {
  const found = [];
  const entries = await readdir(dir, { withFileTypes: true, recursive: true }).catch(() => []);
  for (const entry of entries) {
    if (!entry.isFile()) continue;
    const file = path.join(entry.parentPath ?? entry.path, entry.name);
    const bytes = await readFile(file).catch(() => Buffer.alloc(0));
    for (const secret of secrets) if (bytes.includes(secret)) found.push(`${file}: ${secret}`);
  }
  return found;
}
