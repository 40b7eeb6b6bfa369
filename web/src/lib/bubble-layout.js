// Timing and placement arithmetic of the speech bubble, in CSS pixels of the window.

export const BUBBLE_MAX_MS = 6500;
const BASE_MS = 2600;
const PER_UNIT_MS = 45;
const MARGIN = 8;
const GAP = 10;
// Keeps the bubble clear of a menu bar when the window sits at the top of the screen.
const MENU_BAR = 26;

// The length counts UTF-16 code units, as the web view does.
export function bubbleDuration(text) {
  return Math.min(BUBBLE_MAX_MS, BASE_MS + PER_UNIT_MS * String(text).length);
}

// The window inset by the margin; in the shell, narrowed to the part of the window that
// lies on its monitor. win = { x, y } and mon = { x, y, w, h } in physical pixels.
export function visibleRect(iw, ih, shell) {
  const rect = { left: MARGIN, right: iw - MARGIN, top: MARGIN, bottom: ih - MARGIN };
  if (!shell) return rect;
  const { win, mon, scale: s } = shell;
  rect.left = Math.max(MARGIN, (mon.x - win.x) / s + MARGIN);
  rect.right = Math.min(iw - MARGIN, (mon.x + mon.w - win.x) / s - MARGIN);
  rect.top = Math.max(MARGIN + MENU_BAR, (mon.y - win.y) / s + MARGIN + MENU_BAR);
  rect.bottom = Math.min(ih - MARGIN, (mon.y + mon.h - win.y) / s - MARGIN);
  return rect;
}

// As wide as the stylesheet allows (`cssMax`), but never wider than the
// visible rectangle, so a long line wraps inside it instead of running off the
// screen; whole pixels, so the easing of a moving window does not re-wrap it
// every frame.
export function bubbleMaxWidth(rect, cssMax) {
  return Math.max(0, Math.floor(Math.min(cssMax, rect.right - rect.left)));
}

// Above the orb, or below it when there is no room above; centred on the orb, then pushed
// inside the rectangle, the left and top edges winning when the bubble is too big.
export function bubblePosition({ cx, orbTop, orbBot, bw, bh, rect }) {
  let top = orbTop - GAP - bh;
  if (top < rect.top) top = orbBot + GAP;
  const left = Math.max(rect.left, Math.min(rect.right - bw, cx - bw / 2));
  top = Math.max(rect.top, Math.min(rect.bottom - bh, top));
  return { left, top };
}
