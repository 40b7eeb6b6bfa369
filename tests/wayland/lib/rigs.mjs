// The Wayland desktops the tests run Pemi on, each started headless by the
// harness, behind one interface (a WaylandDesktop, see desktop.mjs):
//   start({ width, height }) → rig, with rig.env() the environment of a
//     client of that desktop (WAYLAND_DISPLAY, DISPLAY of its Xwayland,
//     XAUTHORITY where needed, its session bus), rig.display, rig.waylandSocket
//   rig.screenshot(file), rig.pixels()        what the compositor shows
//   rig.pointerTo(x, y), mouseDown(), mouseUp(), clickAt(x, y)   a mouse, in
//     screen coordinates, injected at the compositor
//   rig.type(text)                            keys to the focused window
//   rig.windows()                             windows with their geometry
//   rig.openBelow()                           an ordinary Wayland window underneath
//   rig.close()
// sway only: rig.swaymsg(...args); rig.outputs() → names; rig.addOutput() →
//   the name of a new headless output (1920 × 1080, right of the others);
//   rig.removeOutput(name) unplugs it (destroyed as a pulled-out monitor, its
//   wl_output gone; sway 1.10, i.e. with root: DEBIAN13_ROOT; sway 1.7 has
//   no unplug and throws).
// And, as an XSession, everything the shell tests' helpers use (spawn,
// env, windowsNamed, geometry, busNames, privateHomes).
//
// Option root: the Debian root to start the desktop in (DEBIAN13_ROOT for
// GNOME Shell 48, kwin 6.3, sway 1.10); the compositor and the children the
// rig spawns (the bus, the window underneath, WebDriver and the pet) run
// inside it, see in-root.sh. Without it, the host's (Debian 12) desktops.

import { SwayRig } from './sway.mjs';
import { GnomeRig } from './gnome.mjs';
import { KwinRig } from './kwin.mjs';
import { existsSync } from 'node:fs';
import path from 'node:path';

// The Debian 13 root scripts/debian13-root.sh builds; it is renamed into
// place only when complete.
export const DEBIAN13_ROOT = path.join(process.env.PEMI_RIG_CACHE ?? '/var/cache/pemi-rigs', 'trixie');

// Why the desktops in `root` cannot run, or null when they can.
export function rootMissing(root) {
  if (existsSync(path.join(root, '.pemi-rig-packages'))) return null;
  return `no Debian root at ${root}: scripts/debian13-root.sh builds it (as root, with Debian's archive reachable)`;
}

export const RIGS = {
  gnome: (options) => GnomeRig.start(options),
  kwin: (options) => KwinRig.start(options),
  sway: (options) => SwayRig.start(options),
};

export function startRig(name, options = {}) {
  const start = RIGS[name];
  if (!start) throw new Error(`no rig named ${name}`);
  return start(options);
}
