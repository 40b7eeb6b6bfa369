// KDE Plasma: kwin_wayland with Xwayland, its output a window on an Xvfb of
// the rig's own (kwin's X11 windowed backend). That X server is the rig's
// screen and hands: its root window shows what kwin draws (read back with
// ImageMagick's import), and xdotool's pointer and keys there reach kwin as
// a real seat's input, at the same coordinates.
// Debian's binary carries a file capability (5.27: cap_sys_resource, 6.3:
// cap_sys_nice) that these sandboxes refuse to execute; a copy without it
// runs, as long as it is still named kwin_wayland (kwin loads its own Qt
// platform plugin only into a program of that name).

import { copyFile, readdir } from 'node:fs/promises';
import path from 'node:path';
import { XSession } from '../../shell/lib/xsession.mjs';
import { WaylandDesktop, xDisplaysSince, execFileP, firstLine, waitFor } from './desktop.mjs';

// The mouse of the X server kwin's window is on.
class HostPointer {
  constructor(xdotool) {
    this.xdotool = xdotool;
  }

  async moveTo(x, y) {
    await this.xdotool('mousemove', '--sync', Math.round(x), Math.round(y));
  }

  async button(pressed) {
    await this.xdotool(pressed ? 'mousedown' : 'mouseup', 1);
  }

  close() {}
}

export class KwinRig extends WaylandDesktop {
  #host = null;

  static RIG_NAME = 'kwin';

  async boot() {
    await this.startBus();
    // The host's X server, also for a kwin inside a root: its socket is the same there.
    const xvfb = XSession.prototype.spawn.call(this, 'Xvfb', ['-displayfd', '3', '-screen', '0', `${this.size.width}x${this.size.height}x24`, '-nolisten', 'tcp'], {
      stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
    });
    this.#host = `:${await firstLine(xvfb, xvfb.stdio[3], 'the X server kwin draws on')}`;
    const runtime = await this.tempDir('pemi-kwin-');
    const binary = path.join(await this.tempDir('pemi-kwin-bin-'), 'kwin_wayland');
    await copyFile(this.systemFile('/usr/bin/kwin_wayland'), binary);
    const since = Date.now();
    const kwin = this.spawn(binary, [
      '--x11-display', this.#host, '--xwayland', '--width', String(this.size.width), '--height', String(this.size.height),
      '--socket', 'wayland-pemi',
    ], {
      env: { DISPLAY: this.#host, XDG_RUNTIME_DIR: runtime, WAYLAND_DISPLAY: '', QT_QPA_PLATFORM: '' },
    });
    await waitFor('kwin to listen', async () => {
      if (kwin.exitCode !== null) throw new Error(`kwin_wayland exited with ${kwin.exitCode}`);
      return (await readdir(runtime)).includes('wayland-pemi');
    }, { limitMs: 30000 });
    this.waylandSocket = path.join(runtime, 'wayland-pemi');
    // Xwayland's display: the one made since that is not the host's own.
    this.display = await waitFor('kwin\'s Xwayland display', async () => (await xDisplaysSince(since, 0)).find((d) => d !== this.#host), {
      limitMs: 60000,
    });
    const cookie = (await readdir(runtime)).find((n) => n.startsWith('xauth_'));
    if (cookie) this.addEnv({ XAUTHORITY: path.join(runtime, cookie) });
    await waitFor('the X display to let clients in', () => this.run('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK']).then(() => true), {
      limitMs: 20000, everyMs: 200,
    });
    // kwin's output window fills the host screen from its top-left corner.
    await waitFor('kwin\'s window on its X server', async () => {
      const { stdout } = await this.onHost('xwininfo', ['-root', '-children']);
      return /\d+ child/.test(stdout) && !/\b0 child/.test(stdout);
    }, { limitMs: 20000, everyMs: 200 });
    this.pointer = new HostPointer((...args) => this.onHost('xdotool', args.map(String)));
  }

  // A command on the X server kwin draws on.
  onHost(command, args) {
    return execFileP(command, args, { env: { ...process.env, DISPLAY: this.#host } });
  }

  // The whole path in one xdotool run, so the steps keep their pace.
  async pointerAlong(points, stepMs) {
    await this.onHost('xdotool', points.flatMap((p) => ['mousemove', Math.round(p.x), Math.round(p.y), 'sleep', stepMs / 1000])
      .map(String));
  }

  // Keys typed on the host's keyboard go to kwin's window under the pointer,
  // and from kwin to whatever has its keyboard focus.
  async type(text) {
    await this.onHost('xdotool', ['type', '--delay', '20', text]);
  }

  async screenshot(file) {
    await this.onHost('import', ['-window', 'root', file]);
  }

  // kwin lists its windows to no outside caller here: they are read on the X side.
  async windows() {
    return [];
  }
}
