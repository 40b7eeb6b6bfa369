// The window's own motion in the shell: it follows a drag, is thrown on
// release, coasting with friction and bouncing off the monitor's edges with a
// squish, and eases into a tuck against a nearby edge or corner. Each motion
// runs its own animation-frame chain, at most one throw and one tuck at a time.

import {
  shellWin, shellScale, winPos, winSize, monBounds, monitors, frozen, moveWinTo, useMonitor,
} from './window-cache.js';
import { kickBounce } from './impulses.js';
import { bump } from './activity.js';
import {
  centreOnMonitor, monitorUnder, tuckTarget, throwVelocity, throwStep, TUCK_EASE, FLING_STOP,
} from '../lib/window-geometry.js';

let flingRAF = 0;
let dockRAF = 0;

const movable = () => Boolean(shellWin && winPos && !frozen);

// Follows the pointer by a CSS-pixel delta. The orb's centre stays on a
// monitor: on this one, or on the next one it is carried onto.
export function moveWinBy(dxCss, dyCss) {
  if (!movable()) return;
  const to = { x: winPos.x + dxCss * shellScale, y: winPos.y + dyCss * shellScale };
  let kept = to;
  if (monBounds) {
    const mon = monitorUnder(to.x + winSize.w / 2, to.y + winSize.h / 2, monBounds, monitors);
    if (mon !== monBounds) useMonitor(mon);
    kept = centreOnMonitor(to, winSize, mon);
  }
  moveWinTo(kept.x, kept.y);
}

// Eases the window into a tuck when it rests near an edge, the first step at
// once and each further one on the next animation frame.
export function dockSnap() {
  if (!movable() || !monBounds) return;
  cancelAnimationFrame(dockRAF);
  const target = tuckTarget(winPos, winSize, monBounds, shellScale);
  const step = () => {
    moveWinTo(winPos.x + (target.x - winPos.x) * TUCK_EASE, winPos.y + (target.y - winPos.y) * TUCK_EASE);
    if (Math.abs(target.x - winPos.x) > 1 || Math.abs(target.y - winPos.y) > 1) dockRAF = requestAnimationFrame(step);
  };
  step();
}

// Throws the window with the drag's release velocity (CSS pixels per 16 ms);
// a gentle drop only tucks.
export function startFling(releaseVel) {
  if (!movable() || !monBounds) return;
  cancelAnimationFrame(flingRAF);
  const v = throwVelocity(releaseVel, shellScale);
  if (!v) {
    dockSnap();
    return;
  }
  const s = { x: winPos.x, y: winPos.y, vx: v.x, vy: v.y };
  const step = () => {
    const hit = throwStep(s, winSize, monBounds);
    const speed = Math.hypot(s.vx, s.vy);
    if (hit) {
      kickBounce(speed);
      bump();
    }
    moveWinTo(s.x, s.y);
    if (speed > FLING_STOP) flingRAF = requestAnimationFrame(step);
    else dockSnap();
  };
  step();
}

// A new press, or pinning, stops a running throw and tuck.
export function cancelWindowMotion() {
  cancelAnimationFrame(flingRAF);
  cancelAnimationFrame(dockRAF);
}
