// GNOME: headless GNOME Shell (mutter 43 inside) with Xwayland, as root.
// The shell wants a system bus for its login manager: a private one serves.
// Pointer and keys: mutter's remote-desktop interface (mutter-input.py);
// screen: the shell's screenshot interface (gnome-screenshot.py). mutter
// offers no window list to outside callers: windows are read on the X side.

import { readdir } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { WaylandDesktop, BUS_CONFIG, PYTHON, firstLine, execFileP, waitFor } from './desktop.mjs';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const ESCAPE = 0xff1b;

export class GnomeRig extends WaylandDesktop {
  #input = null;
  #answers = [];
  #waiting = [];

  static RIG_NAME = 'gnome';

  async boot() {
    await this.startBus();
    const system = this.spawn('dbus-daemon', ['--config-file', BUS_CONFIG, '--nofork', '--print-address=1'], {
      stdio: ['ignore', 'pipe', 'ignore'],
    });
    const systemBus = await firstLine(system, system.stdout, 'the system bus');
    const runtime = await this.tempDir('pemi-gnome-');
    const shell = this.spawn('gnome-shell', [
      '--headless', '--wayland', '--virtual-monitor', `${this.size.width}x${this.size.height}`,
      '--wayland-display', 'wayland-pemi', '--sm-disable', '--mode', 'pemi-tests',
    ], {
      env: {
        XDG_RUNTIME_DIR: runtime,
        DBUS_SYSTEM_BUS_ADDRESS: systemBus,
        WAYLAND_DISPLAY: '',
        XDG_DATA_DIRS: `${path.join(HERE, 'gnome-data')}:${process.env.XDG_DATA_DIRS ?? '/usr/local/share:/usr/share'}`,
      },
      stdio: ['ignore', 'ignore', 'pipe'],
    });
    // mutter names the display it gives X clients (and a second one that
    // only its own services use).
    let log = '';
    shell.stderr.setEncoding('utf8').on('data', (text) => (log = (log + text).slice(-20000)));
    await waitFor('GNOME Shell to listen', async () => {
      if (shell.exitCode !== null) throw new Error(`gnome-shell exited with ${shell.exitCode}`);
      return (await readdir(runtime)).includes('wayland-pemi');
    }, { limitMs: 30000 });
    this.waylandSocket = path.join(runtime, 'wayland-pemi');
    this.display = await waitFor("GNOME Shell's Xwayland display", () => log.match(/Using public X11 display (:\d+)/)?.[1], {
      limitMs: 60000,
    });
    // X clients need the cookie mutter wrote for its Xwayland.
    await waitFor('an Xwayland cookie that works', async () => {
      for (const name of (await readdir(runtime)).filter((n) => n.startsWith('.mutter-Xwaylandauth.'))) {
        this.addEnv({ XAUTHORITY: path.join(runtime, name) });
        if (await this.run('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK']).then(() => true, () => false)) return true;
      }
      return false;
    }, { limitMs: 20000, everyMs: 200 });
    // The shell is up once it answers a screenshot.
    await waitFor('GNOME Shell to start', () => this.screenshot(path.join(runtime, 'first.png')).then(() => true), {
      limitMs: 30000, everyMs: 500,
    });
    await this.#startInput();
  }

  // The session mode pemi-tests (gnome-data/) keeps GNOME from opening its
  // overview at start, which it does a varying while after it first answers
  // calls; should an overview show anyway, Escape leaves it, as a user would.
  // The top bar is black on the desktop and see-through in the overview.
  async towardsDesktop(pixels) {
    if (this.#overviewShown(pixels)) await this.#command(`key ${ESCAPE}`);
  }

  #overviewShown(pixels) {
    return !pixels.at(Math.round(this.size.width / 3), 2).every((v) => v < 6);
  }

  async #startInput() {
    this.#input = this.spawn(PYTHON, [path.join(HERE, 'mutter-input.py'), String(this.size.width), String(this.size.height)], {
      stdio: ['pipe', 'pipe', 'ignore'],
    });
    let buffered = '';
    this.#input.stdout.setEncoding('utf8').on('data', (text) => {
      buffered += text;
      const lines = buffered.split('\n');
      buffered = lines.pop();
      for (const line of lines) {
        const waiter = this.#waiting.shift();
        if (waiter) waiter(line);
        else this.#answers.push(line);
      }
    });
    const ready = await this.#answer();
    if (ready !== 'ready') throw new Error(`mutter-input: ${ready}`);
    // It stops with the rig's other children.
    this.pointer = {
      moveTo: (x, y) => this.#command(`move ${Math.round(x)} ${Math.round(y)}`),
      button: (pressed) => this.#command(pressed ? 'press' : 'release'),
      close: () => {},
    };
  }

  #answer() {
    if (this.#answers.length) return Promise.resolve(this.#answers.shift());
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error('mutter-input did not answer')), 10000);
      this.#waiting.push((line) => {
        clearTimeout(timer);
        resolve(line);
      });
    });
  }

  async #command(line) {
    this.#input.stdin.write(`${line}\n`);
    const answer = await this.#answer();
    if (answer !== 'ok') throw new Error(`mutter-input ${line}: ${answer}`);
  }

  async type(text) {
    await this.#command(`type ${text}`);
  }

  async screenshot(file) {
    await execFileP(PYTHON, [path.join(HERE, 'gnome-screenshot.py'), file], { env: this.env(), timeout: 15000 });
  }

  // Visible X windows with a title, from the X side (mutter lists none).
  async windows() {
    return xWindows(this);
  }
}

// Visible top-level X windows that have a title: { id, title, x, y, width, height }.
export async function xWindows(session) {
  const ids = (await session.xdotool('search', '--onlyvisible', '--name', '.').catch(() => '')).split('\n').filter(Boolean);
  const found = [];
  for (const id of ids) {
    const title = await session.xdotool('getwindowname', id).catch(() => '');
    if (title) found.push({ id, title, ...(await session.geometry(id)) });
  }
  return found;
}
