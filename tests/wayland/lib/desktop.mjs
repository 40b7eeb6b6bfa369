// What every Wayland desktop rig shares: a session bus of its own, the
// Xwayland display its compositor started, a private runtime directory for
// the clients the tests start, screenshots read back as pixels, and an
// ordinary Wayland window to put underneath the pet. It is an XSession for
// the pet's helpers (WebDriver, the command door, xdotool queries on the X
// side), so the shell tests' helpers drive the pet here unchanged.
//
// A rig says how its compositor is started, how the pointer and keys are
// driven and how the screen is captured; see sway.mjs, gnome.mjs, kwin.mjs.

import { spawn, execFile } from 'node:child_process';
import { once } from 'node:events';
import { mkdtemp, readdir, rm, chmod, stat } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { fileURLToPath } from 'node:url';
import { XSession, REPO_DIR, PET_BINARY, LOOPBACK_BINARY, sleep, waitFor } from '../../shell/lib/xsession.mjs';
import { linesOf } from '../../shell/lib/child-lines.mjs';

const execFileP = promisify(execFile);
const HERE = path.dirname(fileURLToPath(import.meta.url));
export const BUS_CONFIG = path.join(HERE, '../../shell/lib/session-bus.conf');
// Debian's Python, which has the GTK and GLib bindings (a python3 earlier on
// the PATH may not).
export const PYTHON = '/usr/bin/python3';
const BELOW_PROGRAM = path.join(HERE, 'below.py');
// The colour the window underneath paints itself (below.py).
export const BELOW_RGB = [0x22, 0x8b, 0x22];
const IN_ROOT = path.join(HERE, 'in-root.sh');
// What a rig's children inside a root see of the host at the same paths
// (besides /tmp and /home): the checkout and the pets under test.
const ROOT_BINDS = [...new Set([REPO_DIR, path.dirname(PET_BINARY), path.dirname(LOOPBACK_BINARY)])];

// The first line a child writes on `stream`, or a failure after `limitMs`.
export function firstLine(child, stream, what, limitMs = 20000) {
  return new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error(`${what} said nothing in time (got ${JSON.stringify(text)})`)), limitMs);
    child.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`${what} exited with ${code}: ${text}`));
    });
    stream.setEncoding('utf8').on('data', (chunk) => {
      text += chunk;
      if (!text.includes('\n')) return;
      clearTimeout(timer);
      resolve(text.split('\n')[0].trim());
    });
  });
}

// The X display sockets made since `sinceMs` by user `uid` (a stale socket
// of an earlier server may still be lying there under the same name).
export async function xDisplaysSince(sinceMs, uid) {
  const dir = '/tmp/.X11-unix';
  const found = [];
  for (const name of await readdir(dir).catch(() => [])) {
    if (!/^X\d+$/.test(name)) continue;
    const info = await stat(path.join(dir, name)).catch(() => null);
    if (info && info.uid === uid && info.ctimeMs >= sinceMs - 1000) found.push(`:${name.slice(1)}`);
  }
  return found;
}

export class WaylandDesktop extends XSession {
  #bus = null;
  #extraEnv = {};
  #runtimeDir = null;
  #ownDirs = [];
  // The rig's mouse, injected at the compositor: moveTo(x, y) in screen
  // coordinates, button(pressed), close(). Its boot() sets it.
  pointer = null;

  // root: a Debian root (scripts/debian13-root.sh) the compositor and every
  // child started through spawn() run in; none, the host's own desktop.
  constructor(name, size, root = null) {
    super(null, size);
    this.name = name;
    this.root = root;
    this.waylandSocket = null;
  }

  // A rig of the calling class (its `RIG_NAME`), brought up by its `boot()`;
  // one that fails half-way is closed, so nothing it started outlives it.
  static async start({ width = 1920, height = 1080, outputs = 1, root = null } = {}) {
    const rig = new this(this.RIG_NAME, { width, height }, root);
    // Screens side by side, each width × height; a rig may offer only one.
    rig.outputCount = outputs;
    try {
      await rig.boot();
      return rig;
    } catch (error) {
      await rig.close();
      throw error;
    }
  }

  // Children of the rig: inside its root when it has one. Clients the tests
  // run once (xprop, grim, swaymsg) stay on the host and reach the desktop by
  // its sockets, which are the same inside and out.
  spawn(command, args, options) {
    if (!this.root) return super.spawn(command, args, options);
    return super.spawn(IN_ROOT, [this.root, ...ROOT_BINDS, '--', command, ...args], options);
  }

  // Runs `command` to its end where the rig's children run (inside its root,
  // if any), as a client of this desktop: { stdout, stderr }.
  async runInside(command, args, { env = {}, timeout = 30000 } = {}) {
    const [file, fileArgs] = this.root ? [IN_ROOT, [this.root, ...ROOT_BINDS, '--', command, ...args]] : [command, args];
    return execFileP(file, fileArgs, { env: this.env(env), timeout });
  }

  // Where a file of the desktop's system is, seen from the host.
  systemFile(file) {
    return this.root ? path.join(this.root, file) : file;
  }

  // A runtime directory of the rig's own (mode 700), removed in close().
  async tempDir(prefix) {
    const dir = await mkdtemp(path.join(os.tmpdir(), prefix));
    await chmod(dir, 0o700);
    this.#ownDirs.push(dir);
    return dir;
  }

  async startBus() {
    const bus = this.spawn('dbus-daemon', ['--config-file', BUS_CONFIG, '--nofork', '--print-address=1'], {
      stdio: ['ignore', 'pipe', 'ignore'],
    });
    this.#bus = await firstLine(bus, bus.stdout, 'dbus-daemon');
    this.#runtimeDir = await this.tempDir('pemi-wl-client-');
    return this.#bus;
  }

  // What a client of this desktop finds in a real session: the Wayland and
  // the X display, the session bus; `extra` last.
  env(extra = {}) {
    const session = {
      XDG_SESSION_TYPE: 'wayland',
      ...(this.#bus ? { DBUS_SESSION_BUS_ADDRESS: this.#bus } : {}),
      ...(this.#runtimeDir ? { XDG_RUNTIME_DIR: this.#runtimeDir } : {}),
      ...(this.waylandSocket ? { WAYLAND_DISPLAY: this.waylandSocket } : {}),
      ...this.#extraEnv,
    };
    const env = super.env({ ...session, ...extra });
    if (!this.display) delete env.DISPLAY;
    return env;
  }

  // Variables every client of this rig needs besides the displays (XAUTHORITY).
  addEnv(vars) {
    Object.assign(this.#extraEnv, vars);
  }

  // Waits for the X display socket that user `uid` made since `sinceMs`.
  async newXDisplay(sinceMs, uid, what) {
    return waitFor(`${what}'s Xwayland display`, async () => (await xDisplaysSince(sinceMs, uid))[0], { limitMs: 60000 });
  }

  // An ordinary Wayland window filling the screen, painted BELOW_RGB. Its
  // `presses` collects every button press it gets ({ x, y } in its own
  // coordinates) in order.
  async openBelow(title = 'below') {
    const child = this.spawn(PYTHON, [BELOW_PROGRAM, title], {
      env: { GDK_BACKEND: 'wayland' },
      stdio: ['ignore', 'pipe', 'ignore'],
    });
    const presses = [];
    let shown = false;
    linesOf(child.stdout, (line) => {
      if (line === 'shown') shown = true;
      const m = line.match(/^press (\d+) (-?\d+) (-?\d+)$/);
      if (m) presses.push({ button: Number(m[1]), x: Number(m[2]), y: Number(m[3]) });
    });
    await waitFor('the Wayland window to show', () => shown || (child.exitCode !== null && 'exited'), { limitMs: 15000 });
    if (!shown) throw new Error('the Wayland window underneath exited');
    // It is drawn once the compositor has mapped and maximized it, into the
    // bottom-right corner, where the pet will sit.
    await waitFor('the Wayland window on screen', async () => {
      const pixels = await this.pixels();
      const { width, height } = this.size;
      if (sameColour(pixels.at(width - 30, height - 30), BELOW_RGB) && sameColour(pixels.at(width / 2, height / 2), BELOW_RGB)) {
        return true;
      }
      await this.towardsDesktop(pixels);
      return false;
    }, { limitMs: 30000, everyMs: 500 });
    return { child, presses };
  }

  // The screen as the compositor shows it, as raw RGB: { at(x, y) → [r, g, b] }.
  async pixels() {
    const dir = await this.tempDir('pemi-shot-');
    const file = path.join(dir, 'screen.png');
    await this.screenshot(file);
    const { stdout } = await execFileP('convert', [file, '-depth', '8', 'rgb:-'], {
      encoding: 'buffer',
      maxBuffer: 64 * 1024 * 1024,
    });
    await rm(dir, { recursive: true, force: true });
    // Side-by-side screens make one picture, as many as there are now.
    const width = stdout.length / 3 / this.size.height;
    return { at: (x, y) => [...stdout.subarray((y * width + x) * 3, (y * width + x) * 3 + 3)] };
  }

  // Called while the desktop is not yet as the tests want it (a shell's
  // start-up view still up): a rig closes it the way a user would.
  async towardsDesktop() {}

  async pointerTo(x, y) {
    await this.pointer.moveTo(x, y);
  }

  async pointerAlong(points, stepMs) {
    for (const p of points) {
      await this.pointerTo(p.x, p.y);
      await sleep(stepMs);
    }
  }

  async mouseDown() {
    await this.pointer.button(true);
  }

  async mouseUp() {
    await this.pointer.button(false);
  }

  async clickAt(x, y, settleMs = 0) {
    await this.pointerTo(x, y);
    if (settleMs) await sleep(settleMs);
    await this.mouseDown();
    await this.mouseUp();
  }

  async close() {
    this.pointer?.close();
    this.pointer = null;
    await sleep(0);
    await super.close();
    for (const dir of this.#ownDirs) await rm(dir, { recursive: true, force: true, maxRetries: 5 });
    this.#ownDirs = [];
  }
}

// Colours equal within a small tolerance (compositors may dither or blend).
export function sameColour(a, b, tolerance = 6) {
  return a.every((v, i) => Math.abs(v - b[i]) <= tolerance);
}

// Runs `command` as `user` in a child that is the command itself (setpriv
// execs), so stopping the child stops the command.
export function asUser(user, command, args) {
  return ['setpriv', ['--reuid', user, '--regid', user, '--init-groups', '--', command, ...args]];
}

// Stops a child started outside XSession.spawn by its own pid.
export async function stop(child) {
  if (!child || child.exitCode !== null || child.signalCode !== null) return;
  child.kill('SIGTERM');
  await Promise.race([once(child, 'exit'), sleep(3000)]);
  if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
}

export { spawn, execFileP, sleep, waitFor };
