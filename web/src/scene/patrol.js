// The idle stroll along the screen edge and the motion lap. The frame loop asks
// the gate on every animation frame; until the stroll's step exists, the gate
// stays closed.

import { RM } from './modes.js';
import { uiOpen, FOCUS } from './mood.js';
import { dragging, winDragging } from './pointer.js';
import { shellWin, frozen, winPos, monBounds } from './window-cache.js';
import { nudgesPausedUntil } from './feed.js';

export const PATROL_AFTER = 30000;

// Position along the path, in physical pixels; null while not strolling.
export let patrolP = null;

const strollStep = null;

export function strolling(now, idleMs, bubbleShown, pageHidden) {
  const open =
    strollStep !== null &&
    Boolean(shellWin) &&
    !RM &&
    !frozen &&
    Boolean(winPos && monBounds) &&
    !winDragging &&
    !dragging &&
    !pageHidden &&
    !uiOpen &&
    (FOCUS === 'motion' || idleMs > PATROL_AFTER) &&
    !bubbleShown &&
    now > nudgesPausedUntil;
  // The next stroll starts again from the nearest point of its path.
  if (!open) patrolP = null;
  return open;
}

export function stepStroll() {}
