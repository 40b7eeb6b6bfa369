// A private X desktop for tests and benchmarks: Xvfb (display picked by the
// server itself), a session bus of its own, openbox and optionally xcompmgr,
// plus helpers to drive it with xdotool and read windows back with xwininfo.
// Every process started here is stopped again by its own pid in close().

import { spawn, execFile } from 'node:child_process';
import { once } from 'node:events';
import { mkdirSync } from 'node:fs';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import net from 'node:net';
import path from 'node:path';
import { promisify } from 'node:util';
import { fileURLToPath } from 'node:url';
import { privateHome } from './private-home.mjs';

const execFileP = promisify(execFile);

export const REPO_DIR = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
export const PET_BINARY = process.env.PEMI_BIN ?? process.env.PEMI_PET_BINARY ?? path.join(REPO_DIR, 'build', 'pemi-pet');
// The same shell whose first inline page script no longer matches its recorded hash.
export const TAMPERED_BINARY = process.env.PEMI_PET_TAMPERED_BINARY ?? `${PET_BINARY}-tampered`;
// The test build: its page talks to the stand-in services on LOOPBACK_ORIGIN
// and carries the test hooks (window.__PEMI_DEBUG__).
export const LOOPBACK_BINARY = process.env.PEMI_PET_LOOPBACK_BINARY ?? `${PET_BINARY}-loopback`;
export const LOOPBACK_PORT = 47913;
export const LOOPBACK_ORIGIN = `http://127.0.0.1:${LOOPBACK_PORT}`;
const BUS_CONFIG = path.join(path.dirname(fileURLToPath(import.meta.url)), 'session-bus.conf');

// Screenshots the tests keep for a person to look at.
export const ARTIFACTS_DIR = path.join(REPO_DIR, 'tests', 'artifacts');
export function artifactPath(name) {
  mkdirSync(ARTIFACTS_DIR, { recursive: true });
  return path.join(ARTIFACTS_DIR, name);
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Polls `probe` until it returns something truthy; waits for state, never
// asserts on speed: the limit only turns a hang into a readable failure.
export async function waitFor(what, probe, { limitMs = 20000, everyMs = 50 } = {}) {
  const deadline = Date.now() + limitMs;
  let last;
  for (;;) {
    try {
      last = await probe();
      if (last) return last;
    } catch (error) {
      last = error;
    }
    if (Date.now() > deadline) throw new Error(`gave up waiting for ${what} (last: ${last})`);
    await sleep(everyMs);
  }
}

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// The first line a child writes to `stream`: the display an X server serves (it
// writes the number to fd 3 once it accepts clients), the address a bus
// listens on. A child that says nothing in time is stopped.
function firstLine(child, stream, what, limitMs = 20000) {
  return new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => {
      child.kill('SIGKILL');
      reject(new Error(`${what} said nothing (got ${JSON.stringify(text)})`));
    }, limitMs);
    child.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`${what} exited with ${code}`));
    });
    stream.setEncoding('utf8').on('data', (chunk) => {
      text += chunk;
      if (!text.includes('\n')) return;
      clearTimeout(timer);
      resolve(text.split('\n')[0].trim());
    });
  });
}

// Everything any session here started. When the test runner stops this file
// (its time limit), the X servers and apps must not outlive it.
const started = new Set();
process.once('SIGTERM', () => {
  for (const child of started) child.kill('SIGKILL');
  process.exit(143);
});

function startXvfb(width, height) {
  return spawn('Xvfb', ['-displayfd', '3', '-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
  });
}

// Xorg with the dummy video driver: outputs DUMMY0…DUMMY15 that xrandr can
// lay out like real monitors. It needs root, as CI runs.
const DUMMY_CONFIG = `
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0 - 1000.0
  VertRefresh 5.0 - 200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 3840 2160
  EndSubSection
EndSection
`;

async function startXorg() {
  const config = await mkdtemp(path.join(os.tmpdir(), 'pemi-xorg-'));
  await writeFile(path.join(config, 'xorg.conf'), DUMMY_CONFIG);
  const server = spawn('Xorg', [
    '-displayfd', '3', '-config', path.join(config, 'xorg.conf'), '-noreset', '-nolisten', 'tcp',
    '-logfile', path.join(config, 'xorg.log'),
  ], { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  return { server, config };
}

export class XSession {
  #children = [];
  #homes = [];

  #busAddress = null;
  // A configuration home of the session's own: what a pet remembers there
  // never reaches the user's.
  #configHome = null;

  constructor(display, size) {
    this.display = display;
    this.size = size;
  }

  // size: { width, height } of the one screen. With `monitors` (a list of
  // { width, height, x, y }) the server is Xorg's dummy driver instead, one
  // output per monitor, so the toolkit sees several monitors (Xvfb shows one).
  // accessibility: the desktop's accessibility bus on the session's bus, so
  // programs started afterwards expose their accessible trees (AT-SPI).
  static async start({ width = 1280, height = 800, compositor = true, monitors = null, accessibility = false } = {}) {
    const { server, config } = monitors ? await startXorg() : { server: startXvfb(width, height) };
    started.add(server);
    const display = await firstLine(server, server.stdio[3], 'the X server');
    const session = new XSession(`:${display}`, { width, height });
    session.#children.push(server);
    if (config) session.#homes.push(config);
    try {
      session.#configHome = await mkdtemp(path.join(os.tmpdir(), 'pemi-config-'));
      session.#homes.push(session.#configHome);
      await session.#startBus();
      if (accessibility) await session.#startAccessibilityBus();
      if (monitors) await session.setMonitors(monitors);
      await session.#startWindowManager();
      if (compositor) session.spawn('xcompmgr', []);
      return session;
    } catch (error) {
      await session.close();
      throw error;
    }
  }

  // Pets find each other on the session bus; a bus of the session's own keeps
  // them apart from the desktop's and from other tests'.
  async #startBus() {
    const bus = this.spawn('dbus-daemon', ['--config-file', BUS_CONFIG, '--nofork', '--print-address=1'], {
      stdio: ['ignore', 'pipe', 'ignore'],
    });
    this.#busAddress = await firstLine(bus, bus.stdout, 'dbus-daemon');
  }

  async #startAccessibilityBus() {
    this.spawn('/usr/libexec/at-spi-bus-launcher', ['--launch-immediately']);
    await waitFor('the accessibility bus', async () => (await this.busNames()).includes('org.a11y.Bus'));
  }

  // Names taken on the session's bus.
  async busNames() {
    const { stdout } = await this.run('dbus-send', [
      '--session', '--print-reply', '--dest=org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus.ListNames',
    ]);
    return [...stdout.matchAll(/string "([^"]+)"/g)].map((m) => m[1]);
  }

  // openbox now and then exits at once on a busy machine, saying nothing; a
  // second start goes through.
  async #startWindowManager(attempts = 3) {
    for (let attempt = 1; ; attempt++) {
      const manager = this.spawn('openbox', ['--sm-disable'], { stdio: ['ignore', 'ignore', 'pipe'] });
      let managerErrors = '';
      manager.stderr.setEncoding('utf8').on('data', (text) => (managerErrors += text));
      const state = await waitFor('the window manager', async () => {
        if (manager.exitCode !== null) return 'exited';
        const { stdout } = await this.run('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK']);
        return stdout.includes('window id') && 'running';
      });
      if (state === 'running') return;
      if (attempt === attempts) throw new Error(`openbox exited ${manager.exitCode}: ${managerErrors}`);
    }
  }

  // Lays out the dummy driver's outputs; a monitor given as null is switched
  // off, as when it is unplugged. The screen grows to hold them all.
  async setMonitors(monitors) {
    for (const [i, m] of monitors.entries()) {
      if (m) await this.run('xrandr', ['--addmode', `DUMMY${i}`, `${m.width}x${m.height}`]).catch(() => {});
    }
    const args = monitors.flatMap((m, i) =>
      m ? ['--output', `DUMMY${i}`, '--mode', `${m.width}x${m.height}`, '--pos', `${m.x}x${m.y}`] : ['--output', `DUMMY${i}`, '--off']);
    await this.run('xrandr', args);
    // A query makes the server probe its outputs again; until then the
    // toolkit's cheaper reading still misses the new layout.
    await this.run('xrandr', ['-q']);
    const { stdout } = await this.run('xwininfo', ['-root']);
    const field = (name) => Number(stdout.match(new RegExp(`${name}:\\s+(\\d+)`))[1]);
    this.size = { width: field('Width'), height: field('Height') };
  }

  env(extra = {}) {
    const bus = this.#busAddress ? { DBUS_SESSION_BUS_ADDRESS: this.#busAddress } : {};
    const config = this.#configHome ? { XDG_CONFIG_HOME: this.#configHome, XDG_STATE_HOME: path.join(this.#configHome, '.state') } : {};
    return { ...process.env, ...config, DISPLAY: this.display, ...bus, ...extra };
  }

  // A long-running helper on this display, stopped in close().
  spawn(command, args, { env = {}, stdio = ['ignore', 'ignore', 'ignore'] } = {}) {
    const child = spawn(command, args, { env: this.env(env), stdio });
    child.on('error', () => {});
    this.#children.push(child);
    started.add(child);
    return child;
  }

  // XDG data and cache homes of their own, so an app's storage never touches
  // the user's; removed in close().
  async privateHomes() {
    const { root, env } = await privateHome('pemi-home-');
    this.#homes.push(root);
    return env;
  }

  async run(command, args) {
    return execFileP(command, args, { env: this.env() });
  }

  async xdotool(...args) {
    return (await this.run('xdotool', args.map(String))).stdout.trim();
  }

  // Visible windows whose title is exactly `title`.
  async windowsNamed(title) {
    try {
      return (await this.xdotool('search', '--onlyvisible', '--name', `^${title}$`)).split('\n').filter(Boolean);
    } catch {
      return [];
    }
  }

  // { x, y, width, height } of a window on the root, in X (physical) pixels.
  async geometry(id) {
    const { stdout } = await this.run('xwininfo', ['-id', String(id)]);
    const field = (name) => Number(stdout.match(new RegExp(`${name}:\\s+(-?\\d+)`))[1]);
    return {
      x: field('Absolute upper-left X'),
      y: field('Absolute upper-left Y'),
      width: field('Width'),
      height: field('Height'),
    };
  }

  // Every position the window manager reports for a window from now on
  // (its synthetic ConfigureNotify, root coordinates). Polling xwininfo can
  // miss a position the window holds for a single frame; this cannot.
  // stop() ends the watch and returns the x of each report, in order.
  watchMoves(id) {
    const xev = this.spawn('xev', ['-id', String(id), '-event', 'structure'], { stdio: ['ignore', 'pipe', 'ignore'] });
    let text = '';
    xev.stdout.setEncoding('utf8').on('data', (chunk) => (text += chunk));
    const ready = sleep(300); // xev has selected the events by then
    return {
      ready,
      stop: async () => {
        await sleep(100);
        xev.kill('SIGTERM');
        return [...text.matchAll(/ConfigureNotify event.*synthetic YES[^\n]*\n[^(]*\((-?\d+),(-?\d+)\)/g)]
          .map((m) => Number(m[1]));
      },
    };
  }

  async pointerTo(x, y) {
    await this.xdotool('mousemove', '--sync', Math.round(x), Math.round(y));
  }

  // Moves the pointer through `points` with `stepMs` between moves: one
  // xdotool run, so the pace is the one asked for even on a busy machine.
  async pointerAlong(points, stepMs) {
    await this.xdotool(...points.flatMap((p) => [
      'mousemove', Math.max(0, Math.round(p.x)), Math.max(0, Math.round(p.y)), 'sleep', stepMs / 1000,
    ]));
  }

  async mouseDown() {
    await this.xdotool('mousedown', 1);
  }

  async mouseUp() {
    await this.xdotool('mouseup', 1);
  }

  async clickAt(x, y, settleMs) {
    await this.pointerTo(x, y);
    if (settleMs) await sleep(settleMs);
    await this.xdotool('click', 1);
  }

  async screenshot(file) {
    await this.run('import', ['-window', 'root', file]);
  }

  // The screen as raw RGB, 3 bytes a pixel, rows of this.size.width.
  async pixels() {
    const { stdout } = await execFileP('import', ['-window', 'root', '-depth', '8', 'rgb:-'], {
      env: this.env(),
      encoding: 'buffer',
      maxBuffer: 64 * 1024 * 1024,
    });
    const { width } = this.size;
    return { at: (x, y) => [...stdout.subarray((y * width + x) * 3, (y * width + x) * 3 + 3)] };
  }

  // The screen once the compositor has painted the desktop; until then it reads black.
  async paintedDesktop() {
    return waitFor('the compositor to paint the desktop', async () => {
      const pixels = await this.pixels();
      return pixels.at(0, 0).some((channel) => channel > 0) && pixels;
    });
  }

  // Properties of a window as xprop prints them.
  async properties(id, ...names) {
    return (await this.run('xprop', ['-id', String(id), ...names])).stdout;
  }

  async depth(id) {
    const { stdout } = await this.run('xwininfo', ['-id', String(id)]);
    return Number(stdout.match(/Depth:\s+(\d+)/)[1]);
  }

  async close() {
    for (const child of this.#children.reverse()) {
      started.delete(child);
      if (child.exitCode !== null || child.signalCode !== null) continue;
      child.kill('SIGTERM');
      await Promise.race([once(child, 'exit'), sleep(3000)]);
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
    }
    this.#children = [];
    // The pet's web processes may still be writing their caches for a moment.
    for (const root of this.#homes) await rm(root, { recursive: true, force: true, maxRetries: 5 });
    this.#homes = [];
  }
}
