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
// And, as an XSession, everything the shell tests' helpers use (spawn,
// env, windowsNamed, geometry, busNames, privateHomes).

import { SwayRig } from './sway.mjs';
import { GnomeRig } from './gnome.mjs';
import { KwinRig } from './kwin.mjs';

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
