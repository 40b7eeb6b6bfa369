// KDE Plasma: headless kwin_wayland with Xwayland. Debian's binary carries a
// file capability (cap_sys_resource) that these sandboxes refuse to execute;
// a copy without it runs, as long as it is still named kwin_wayland (kwin
// loads its own Qt platform plugin only into a program of that name).
// Pointer: KWin's fake-input protocol (needs its permission checks off for
// a test client); screen and keys: none yet (see docs/wayland-rigs.md).

import { copyFile, readdir } from 'node:fs/promises';
import path from 'node:path';
import { WaylandDesktop, waitFor } from './desktop.mjs';
import { FakeInput } from './fake-input.mjs';

export class KwinRig extends WaylandDesktop {

  static RIG_NAME = 'kwin';

  async boot() {
    await this.startBus();
    const runtime = await this.tempDir('pemi-kwin-');
    const binary = path.join(await this.tempDir('pemi-kwin-bin-'), 'kwin_wayland');
    await copyFile(this.systemFile('/usr/bin/kwin_wayland'), binary);
    const since = Date.now();
    const kwin = this.spawn(binary, [
      '--virtual', '--xwayland', '--width', String(this.size.width), '--height', String(this.size.height),
      '--socket', 'wayland-pemi',
    ], {
      env: { XDG_RUNTIME_DIR: runtime, WAYLAND_DISPLAY: '', KWIN_WAYLAND_NO_PERMISSION_CHECKS: '1', KWIN_SCREENSHOT_NO_PERMISSION_CHECKS: '1', QT_QPA_PLATFORM: '' },
    });
    await waitFor('kwin to listen', async () => {
      if (kwin.exitCode !== null) throw new Error(`kwin_wayland exited with ${kwin.exitCode}`);
      return (await readdir(runtime)).includes('wayland-pemi');
    }, { limitMs: 30000 });
    this.waylandSocket = path.join(runtime, 'wayland-pemi');
    this.display = await this.newXDisplay(since, 0, 'kwin');
    const cookie = (await readdir(runtime)).find((n) => n.startsWith('xauth_'));
    if (cookie) this.addEnv({ XAUTHORITY: path.join(runtime, cookie) });
    await waitFor('the X display to let clients in', () => this.run('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK']).then(() => true), {
      limitMs: 20000, everyMs: 200,
    });
    this.pointer = await FakeInput.connect(this.waylandSocket);
  }

  async type() {
    throw new Error('no keyboard for kwin here');
  }

  // KWin's ScreenShot2 (with KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1) accepts
  // the call here but never writes the picture into the pipe it is given.
  async screenshot() {
    throw new Error('no compositor screenshot of kwin here');
  }

  async windows() {
    return [];
  }
}
