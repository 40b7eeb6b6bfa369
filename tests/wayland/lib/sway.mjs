// wlroots: headless sway with Xwayland. sway refuses to run as root, so the
// compositor runs as an unprivileged user this rig creates once; the tests'
// clients (the pet, the window underneath) stay root and reach its sockets
// by path. Pointer: the virtual-pointer protocol; keys: wtype; screen: grim;
// windows: swaymsg's tree.

import { execFile } from 'node:child_process';
import { writeFile, chown, chmod } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { WaylandDesktop, asUser, waitFor } from './desktop.mjs';
import { VirtualPointer } from './virtual-pointer.mjs';

const execFileP = promisify(execFile);
export const RIG_USER = 'pemi-rig';

async function ensureUser() {
  try {
    await execFileP('id', ['-u', RIG_USER]);
  } catch {
    await execFileP('useradd', ['--create-home', '--shell', '/usr/sbin/nologin', RIG_USER]);
  }
  const [uid, gid] = await Promise.all(['-u', '-g'].map(async (flag) => Number((await execFileP('id', [flag, RIG_USER])).stdout)));
  return { uid, gid };
}

export class SwayRig extends WaylandDesktop {
  #ipc = null;

  static RIG_NAME = 'sway';

  async boot() {
    const { uid, gid } = await ensureUser();
    // Inside a root, the same user by the same ids: Xwayland lets in only
    // its own user's clients, by name, and refuses even sway's window
    // manager when the name is unknown ("Authorization required").
    if (this.root) {
      await this.runInside('sh', ['-c', `id -u ${RIG_USER} >/dev/null 2>&1 || {
        groupadd --gid ${gid} ${RIG_USER} && useradd --uid ${uid} --gid ${gid} --no-create-home --home-dir /home/${RIG_USER} --shell /usr/sbin/nologin ${RIG_USER}; }`]);
    }
    await this.startBus();
    const runtime = await this.tempDir('pemi-sway-');
    await chown(runtime, uid, gid);
    const config = path.join(runtime, 'config');
    await writeFile(config, [
      ...Array.from({ length: this.outputCount }, (_, i) => `output HEADLESS-${i + 1} resolution ${this.size.width}x${this.size.height} position ${i * this.size.width} 0 bg #808080 solid_color`),
      'xwayland force',
    ].join('\n'));
    await chmod(config, 0o644);
    await chown(config, uid, gid);
    const since = Date.now();
    const [command, args] = asUser(RIG_USER, 'sway', ['--config', config]);
    const sway = this.spawn(command, args, {
      env: {
        HOME: `/home/${RIG_USER}`,
        XDG_RUNTIME_DIR: runtime,
        WLR_BACKENDS: 'headless',
        WLR_RENDERER: 'pixman',
        WLR_LIBINPUT_NO_DEVICES: '1',
        WLR_HEADLESS_OUTPUTS: String(this.outputCount),
        WAYLAND_DISPLAY: '',
        DBUS_SESSION_BUS_ADDRESS: '',
      },
    });
    const socket = path.join(runtime, 'wayland-1');
    await waitFor('sway to listen', async () => {
      if (sway.exitCode !== null) throw new Error(`sway exited with ${sway.exitCode}`);
      const { stdout } = await execFileP('ls', [runtime]);
      const ipc = stdout.split('\n').find((n) => n.startsWith('sway-ipc.'));
      if (ipc) this.#ipc = path.join(runtime, ipc);
      return ipc && stdout.split('\n').includes('wayland-1');
    }, { limitMs: 20000 });
    this.waylandSocket = socket;
    this.display = await this.newXDisplay(since, uid, 'sway');
    // Clients the tests start run as root: the compositor's user lets them
    // onto its X display.
    const [xhost, xhostArgs] = asUser(RIG_USER, 'xhost', ['+si:localuser:root']);
    await waitFor('the X display to let root in', async () => {
      await execFileP(xhost, xhostArgs, { env: { ...process.env, DISPLAY: this.display } });
      await this.run('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK']);
      return true;
    }, { limitMs: 20000, everyMs: 200 });
    this.pointer = await VirtualPointer.connect(socket, { width: this.size.width * this.outputCount, height: this.size.height });
  }

  async swaymsg(...args) {
    return (await execFileP('swaymsg', ['--socket', this.#ipc, ...args])).stdout;
  }

  // The names of sway's outputs, in its order.
  async outputs() {
    return JSON.parse(await this.swaymsg('-t', 'get_outputs')).map((o) => o.name);
  }

  // Plugs in another headless output (1920 × 1080, right of the others) and
  // returns its name (HEADLESS-2, -3 ...). The rig's pointer still spans the
  // outputs it started with: start with `outputs` to point at more.
  async addOutput() {
    const before = await this.outputs();
    await this.swaymsg('create_output');
    return waitFor('the new output', async () => (await this.outputs()).find((name) => !before.includes(name)), { limitMs: 5000 });
  }

  // Unplugs output `name`: it is destroyed, as a monitor pulled out, not
  // merely disabled. sway 1.8 and later; sway 1.7 refuses ("Invalid output
  // subcommand: unplug").
  async removeOutput(name) {
    await this.swaymsg('output', name, 'unplug').catch((error) => {
      throw new Error(`sway could not unplug ${name}: ${error.stdout || error.message}`);
    });
    await waitFor(`${name} to go`, async () => !(await this.outputs()).includes(name), { limitMs: 5000 });
  }

  // Types `text` into whatever has the keyboard focus.
  async type(text) {
    await execFileP('wtype', ['-d', '20', text], { env: this.env() });
  }

  async screenshot(file) {
    await execFileP('grim', [file], { env: this.env() });
  }

  // The windows sway manages ({ title, x, y, width, height, shell, floating,
  // focused }). Override-redirect X windows are not sway's and not listed.
  async windows() {
    const tree = JSON.parse(await this.swaymsg('-t', 'get_tree'));
    const found = [];
    const walk = (node, floating) => {
      if (node.pid) {
        found.push({
          title: node.name, ...node.rect, shell: node.shell, floating, focused: node.focused, border: node.border,
        });
      }
      for (const child of node.nodes ?? []) walk(child, floating);
      for (const child of node.floating_nodes ?? []) walk(child, true);
    };
    walk(tree, false);
    return found;
  }
}
