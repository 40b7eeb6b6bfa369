// What of the window the page draws on besides the orb: the bubble while a
// line is up, all of it while a panel is open. On a desktop without a
// compositor the shell clips the window to this and the orb's circle, so the
// rest shows the desktop instead of black. Sent only when it changes.

import { uiOpen } from './mood.js';
import { bubbleShown, bubbleBox } from './bubble.js';
import { shellWin } from './window-cache.js';

// The bubble's corner radius (its style's border-radius).
const BUBBLE_RADIUS = 18;
// The reported box is this much larger on every side, so the bubble's
// breathing along with the orb stays inside it without a report per pixel.
const BUBBLE_SLACK = 4;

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
  const inside = !shown || (w === sent.w && h === sent.h && Math.abs(x - sent.x) <= BUBBLE_SLACK && Math.abs(y - sent.y) <= BUBBLE_SLACK);
  if (whole === sent.whole && shown === sent.shown && inside) return;
  Object.assign(sent, { whole, shown, x, y, w, h });
  const s = BUBBLE_SLACK;
  const bubble = shown ? { x: x - s, y: y - s, width: w + 2 * s, height: h + 2 * s, radius: BUBBLE_RADIUS } : null;
  Promise.resolve(shellWin.setDrawnArea(whole, bubble)).catch(() => {});
}
