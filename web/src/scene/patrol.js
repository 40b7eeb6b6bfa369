// The idle stroll: left alone for 30 s, Pemi strolls clockwise along the
// screen edge with the window's centre on the border, one lap a minute; in
// "motion" focus the same lap runs all the time, a minute or an hour a lap.
// The frame loop asks the gate on every animation frame, ends the stroll when
// the gate is shut and steps it on every rendered frame while it is open.

import { RM } from './modes.js';
import { uiOpen, FOCUS, LAP_PACE } from './mood.js';
import { dragging, winDragging } from './drag.js';
import { setGaze } from './gaze.js';
import { shellWin, shellScale, frozen, winPos, winSize, monBounds, moveWinTo } from './window-cache.js';
import { nudgesPausedUntil } from './nudge-gate.js';
import {
  patrolRect, perimeter, patrolPoint, patrolNearest, lapSpeed, PATROL_AFTER,
} from '../lib/patrol-path.js';

export { PATROL_AFTER };

// The time alone before a stroll. Only the test builds' debug hook changes it,
// so the shell tests need not sit out the 30 s.
export let patrolAfter = PATROL_AFTER;

// Position along the path in physical pixels, clockwise from its top-left
// corner; null while not strolling.
export let patrolP = null;

const tp = { x: 0, y: 0 };
const ahead = { x: 0, y: 0 };

export function strollGateOpen(now, idleMs, bubbleShown, pageHidden) {
  return (
    Boolean(shellWin) &&
    !RM &&
    !frozen &&
    Boolean(winPos && monBounds) &&
    !winDragging &&
    !dragging &&
    !pageHidden &&
    !uiOpen &&
    (FOCUS === 'motion' || idleMs > patrolAfter) &&
    !bubbleShown &&
    now > nudgesPausedUntil
  );
}

export function setPatrolAfter(ms) {
  if (!Number.isFinite(ms) || ms < 0) throw new TypeError(`not a wait in ms: ${ms}`);
  patrolAfter = ms;
}

// The next stroll starts again from the path's point nearest the window.
export function resetPatrol() {
  patrolP = null;
}

export function stepStroll(dt) {
  const q = patrolRect(monBounds, shellScale);
  const hw = winSize.w / 2;
  const hh = winSize.h / 2;
  // The stroll never jumps: it starts from the path's point nearest the window.
  if (patrolP === null) patrolP = patrolNearest(winPos.x + hw, winPos.y + hh, q);
  patrolP += lapSpeed(q, FOCUS, LAP_PACE) * dt;
  patrolPoint(patrolP, q, tp);
  patrolPoint(patrolP + 0.02 * perimeter(q), q, ahead);
  moveWinTo(winPos.x + (tp.x - hw - winPos.x) * 0.12, winPos.y + (tp.y - hh - winPos.y) * 0.12);
  setGaze(Math.sign(ahead.x - tp.x) * 0.5, -Math.sign(ahead.y - tp.y) * 0.3);
}
