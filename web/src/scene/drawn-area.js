// What of the window the page draws on besides the orb: the bubble while a
// line is up, all of it while a panel is open. On a desktop without a
// compositor the shell clips the window to this and the orb's circle, so the
// rest shows the desktop instead of black. Sent only when it changes.

import { uiOpen } from './mood.js';
import { bubbleShown, bubbleBox } from './bubble.js';
import { shellWin } from './window-cache.js';

// The bubble's corner radius (its style's border-radius).
const BUBBLE_RADIUS = 18;

// What was sent last; `whole` null until the first report.
const sent = { whole: null, shown: false, x: 0, y: 0, w: 0, h: 0 };

// Called by the frame loop on every rendered frame, after the bubble is placed.
export function reportDrawnArea() {
  if (!shellWin || typeof shellWin.setDrawnArea !== 'function') return;
  const whole = uiOpen;
  const shown = !whole && bubbleShown();
  const x = Math.floor(bubbleBox.x);
  const y = Math.floor(bubbleBox.y);
  const w = Math.ceil(bubbleBox.w);
  const h = Math.ceil(bubbleBox.h);
  const sameBox = !shown || (x === sent.x && y === sent.y && w === sent.w && h === sent.h);
  if (whole === sent.whole && shown === sent.shown && sameBox) return;
  Object.assign(sent, { whole, shown, x, y, w, h });
  const bubble = shown ? { x, y, width: w, height: h, radius: BUBBLE_RADIUS } : null;
  Promise.resolve(shellWin.setDrawnArea(whole, bubble)).catch(() => {});
}
