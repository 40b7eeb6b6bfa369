// The two sides the footprint benchmarks compare: the shell, driven through
// WebKitWebDriver, and the same page (`?pet`) in a Chromium app window of the
// pet's size with software WebGL, driven over its DevTools port. Each side
// offers its root pid (every process it starts lies under it), its X window,
// `exec(body)` to run an async function body in the page, and `close()`.

import { once } from 'node:events';
import { readFile, mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';
import { CHROMIUM_PATH, CHROMIUM_ARGS } from '../../tests/browser/lib/harness.mjs';
import { waitFor } from '../../tests/shell/lib/xsession.mjs';
import { openPet, inPage, storageHome } from '../../tests/shell/lib/pet.mjs';
import { sleep } from '../lib/frame-probe.mjs';

export const PET = { width: 360, height: 420 };

const BUS_CONFIG = path.join(path.dirname(new URL(import.meta.url).pathname), '../../tests/shell/lib/session-bus.conf');

// A session bus of its own, so several shells can run at once in one X
// session (each would otherwise hand its start to the first).
async function privateBus(xsession) {
  const bus = xsession.spawn('dbus-daemon', ['--config-file', BUS_CONFIG, '--nofork', '--print-address=1'], {
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  let text = '';
  bus.stdout.setEncoding('utf8').on('data', (chunk) => (text += chunk));
  const address = await waitFor('a private session bus', () => text.includes('\n') && text.split('\n')[0]);
  return { DBUS_SESSION_BUS_ADDRESS: address };
}

// The newest shell process of `binary` whose environment holds `marker`.
async function shellPid(xsession, binary, marker) {
  const { stdout } = await xsession.run('pgrep', ['-f', `^${binary} --automation`]);
  for (const pid of stdout.split(/\s+/).filter(Boolean)) {
    const environ = await readFile(`/proc/${pid}/environ`, 'utf8').catch(() => '');
    if (environ.includes(marker)) return Number(pid);
  }
  throw new Error(`no shell process of ${binary} found`);
}

// env: extra environment for the shell (and so for its web processes);
// ownBus: run on a session bus of its own, beside other shells.
export async function startShell(xsession, binary, { env = {}, ownBus = false, name = 'shell' } = {}) {
  const home = await storageHome();
  const bus = ownBus ? await privateBus(xsession) : {};
  const session = await openPet(xsession, { binary, env: { ...home.env, ...bus, ...env } });
  const pid = await waitFor('the shell process', () => shellPid(xsession, binary, home.env.XDG_DATA_HOME));
  const windowId = await waitFor('the pet window', async () => {
    const { stdout } = await xsession.run('xdotool', ['search', '--onlyvisible', '--pid', String(pid), '--name', '^Pemi$'])
      .catch(() => ({ stdout: '' }));
    return stdout.trim().split('\n').filter(Boolean)[0];
  });
  return {
    name,
    pid,
    windowId,
    session,
    exec: (body) => inPage(session, body),
    async close() {
      await session.close();
      await home.remove();
    },
  };
}

export function chromiumArgs(pageDir, profile, at) {
  const url = `${pathToFileURL(path.join(pageDir, 'index.html')).href}?pet`;
  return [
    // --test-type: no infobar about the software-GL flags above the page.
    ...CHROMIUM_ARGS, '--test-type', `--user-data-dir=${profile}`, '--password-store=basic',
    `--window-size=${PET.width},${PET.height}`, `--window-position=${at.x},${at.y}`, `--app=${url}`,
  ];
}

// Chromium in an app window at `at`, driven over its DevTools port; its inner
// size is made the pet window's.
export async function startChromium(xsession, pageDir, at) {
  const profile = await mkdtemp(path.join(os.tmpdir(), 'pemi-chromium-'));
  const child = xsession.spawn(CHROMIUM_PATH, [...chromiumArgs(pageDir, profile, at), '--remote-debugging-port=0']);
  const port = await waitFor('the DevTools port', async () =>
    (await readFile(path.join(profile, 'DevToolsActivePort'), 'utf8')).split('\n')[0], { limitMs: 60000 });
  const browser = await chromium.connectOverCDP(`http://127.0.0.1:${port}`);
  const page = await waitFor('the app page', () =>
    browser.contexts()[0]?.pages().find((p) => p.url().startsWith('file:')));
  // A loaded machine may take its time; this is no test of speed.
  await page.waitForFunction(() => document.readyState === 'complete', null, { timeout: 120000 });
  const cdp = await page.context().newCDPSession(page);
  const { windowId, bounds } = await cdp.send('Browser.getWindowForTarget');
  const inner = await page.evaluate(() => ({ width: innerWidth, height: innerHeight }));
  await cdp.send('Browser.setWindowBounds', {
    windowId,
    bounds: { width: bounds.width + PET.width - inner.width, height: bounds.height + PET.height - inner.height },
  });
  await waitFor('the app window at the pet size', () =>
    page.evaluate(({ width, height }) => innerWidth === width && innerHeight === height, PET), { limitMs: 60000 });
  const xid = await waitFor('the app window', async () =>
    (await xsession.xdotool('search', '--onlyvisible', '--pid', child.pid, '--name', '.')).split('\n')[0]);
  return {
    name: 'Chromium',
    pid: child.pid,
    windowId: xid,
    exec: (body) => page.evaluate(`(async () => { ${body} })()`),
    async close() {
      await browser.close().catch(() => {});
      child.kill('SIGTERM');
      await Promise.race([once(child, 'exit'), sleep(5000)]);
      await rm(profile, { recursive: true, force: true, maxRetries: 5 });
    },
  };
}
