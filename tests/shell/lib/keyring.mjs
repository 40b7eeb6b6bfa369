// GNOME Keyring's Secret Service on a test's own session bus, as a desktop
// session runs it: unlocked at start with a password on its standard input,
// in a home and XDG folders of its own, so the test's secrets never reach the
// user's keyring and the user's never reach the test.

import { execFile } from 'node:child_process';
import { once } from 'node:events';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { sleep, waitFor } from './xsession.mjs';
import { privateHome } from './private-home.mjs';

export const SECRET_SERVICE_NAME = 'org.freedesktop.secrets';
// Debian's Python, which has the GObject bindings (one earlier on the PATH may not).
const PYTHON = '/usr/bin/python3';
const ITEMS = path.join(path.dirname(fileURLToPath(import.meta.url)), 'keyring-items.py');
// Not empty: a keyring with an empty password is written unencrypted.
const PASSWORD = 'pemi-test-keyring-7f3a';

// Starts the daemon on `xsession`'s bus and waits for its name.
// → { root (its folders), daemon (its process), items(), close() }
export async function startKeyring(xsession) {
  const own = await privateHome('pemi-keyring-', { home: true, runtime: true });
  const { root } = own;
  const env = { ...own.env, GSETTINGS_BACKEND: 'memory' };
  const daemon = xsession.spawn('gnome-keyring-daemon', ['--foreground', '--unlock', '--components=secrets'], {
    env,
    stdio: ['pipe', 'ignore', 'ignore'],
  });
  daemon.stdin.on('error', () => {});
  daemon.stdin.end(PASSWORD);
  await waitFor('the Secret Service on the bus', async () => {
    if (daemon.exitCode !== null) throw new Error(`gnome-keyring-daemon exited ${daemon.exitCode}`);
    return (await xsession.busNames()).includes(SECRET_SERVICE_NAME);
  }, { limitMs: 30000, everyMs: 200 });

  // Every item kept, as { collection, label, attributes, secret (its text) }.
  const items = () => new Promise((resolve, reject) => {
    execFile(PYTHON, [ITEMS], { env: xsession.env(env), timeout: 30000 }, (error, stdout, stderr) => {
      if (error) reject(new Error(`reading the keyring failed: ${stderr || error.message}`));
      else resolve(JSON.parse(stdout));
    });
  });
  // Ends the daemon (else it ends with the session) and removes its folders.
  const close = async () => {
    if (daemon.exitCode === null && daemon.signalCode === null) {
      daemon.kill('SIGTERM');
      await Promise.race([once(daemon, 'exit'), sleep(3000)]);
    }
    await own.remove();
  };
  return { root, daemon, items, close };
}
