// Driving the pet's window from outside, as a user's mouse would: find it,
// wait until it rests, drag it. The desktop is an XSession (xdotool) or a
// Wayland rig (its compositor's own pointer).

import { sleep, waitFor } from './xsession.mjs';
import { SETTLE_MS } from './settle.mjs';

export async function petWindowId(xsession) {
  return waitFor('the pet window', async () => (await xsession.windowsNamed('Pemi'))[0]);
}

// The window's geometry once it has stopped moving (the page places it at
// boot, and throws and tucks take a moment).
export async function restingGeometry(xsession, id, { quietMs = 400, limitMs = 30000 } = {}) {
  let last = await xsession.geometry(id);
  return waitFor('the window to rest', async () => {
    await sleep(quietMs);
    const now = await xsession.geometry(id);
    const same = JSON.stringify(now) === JSON.stringify(last);
    last = now;
    return same && now;
  }, { limitMs });
}

export const centreOf = (g) => ({ x: g.x + g.width / 2, y: g.y + g.height / 2 });

// Presses on the orb's centre, moves the pointer through `path` (points
// relative to the press, physical pixels) with `stepMs` between moves and
// reports the window's geometry once it has caught up, just before the
// release (`wait: false` releases at once; `release: false` keeps the button
// down). Works on any desktop with pointerTo, pointerAlong, mouseDown and
// mouseUp; `from` is the window's geometry where `id` has none (a pet on a
// layer surface), and such a drag cannot wait.
export async function dragOrb(desktop, id, path, { from, stepMs = 25, settleMs = SETTLE_MS, wait = true, release = true } = {}) {
  const start = centreOf(from ?? (await desktop.geometry(id)));
  // Onto the orb from beside it: the pointer arrives, as a hand's would.
  await desktop.pointerTo(start.x + 8, start.y);
  await desktop.pointerTo(start.x, start.y);
  await sleep(settleMs); // the watcher makes the orb clickable under the pointer
  await desktop.mouseDown();
  await desktop.pointerAlong(path.map((p) => ({ x: start.x + p.x, y: start.y + p.y })), stepMs);
  const beforeRelease = wait ? await restingGeometry(desktop, id, { quietMs: 300 }) : null;
  if (release) await desktop.mouseUp();
  return beforeRelease;
}

// Waits until the window's centre is at `centre` (physical pixels): a busy
// page may take a while to catch up with the pointer.
export async function arrivedAt(xsession, id, centre) {
  let g;
  try {
    return await waitFor('the window to arrive', async () => {
      g = await xsession.geometry(id);
      const c = centreOf(g);
      return c.x === centre.x && c.y === centre.y && g;
    });
  } catch {
    throw new Error(`the window's centre should be at ${JSON.stringify(centre)}, is at ${JSON.stringify(centreOf(g))}`);
  }
}

// `count` points evenly along a straight move of (dx, dy).
export function line(dx, dy, count) {
  return Array.from({ length: count }, (_, i) => ({ x: (dx * (i + 1)) / count, y: (dy * (i + 1)) / count }));
}

// The path, then a pixel back and forth a few times: the drag's measured
// speed dies down, so the release only drops the window where it is.
export function gently(path) {
  const end = path.at(-1);
  const jiggle = Array.from({ length: 12 }, (_, i) => ({ x: end.x + (i % 2 ? 0 : 1), y: end.y }));
  return [...path, ...jiggle];
}

// Parks the pointer where the pet cannot see it, so it counts as left alone.
export async function parkPointer(xsession) {
  await xsession.pointerTo(5, 5);
}

// The screen the tests use, and how far inside the edge a tucked orb's
// centre lies (CSS pixels).
export const SCREEN = { width: 1280, height: 800 };
export const INSET = 44;
