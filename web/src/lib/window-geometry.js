// Window arithmetic of the pet in the desktop shell. Positions, sizes and
// monitor bounds are physical pixels ({x, y}, {w, h}, {x, y, w, h}); `scale`
// is physical pixels per CSS pixel.

export const DOCK_NEAR = 150;
export const DOCK_INSET = 44;
export const TUCK_EASE = 0.25;
export const FLING_START = 0.8;
export const FLING_MAX = 90;
export const FLING_FRICTION = 0.94;
export const FLING_BOUNCE = 0.6;
export const FLING_STOP = 0.5;
export const MENU_BAR = 30;
export const CHAT_MARGIN = 10;
const TUCKED_SLACK = 2;

const clamp = (v, lo, hi) => Math.min(hi, Math.max(lo, v));

// The window's centre, which is the orb's, always stays on the monitor.
export function centreOnMonitor(pos, size, mon) {
  const hw = size.w / 2;
  const hh = size.h / 2;
  return {
    x: clamp(pos.x, mon.x - hw, mon.x + mon.w - hw),
    y: clamp(pos.y, mon.y - hh, mon.y + mon.h - hh),
  };
}

// Where a tuck takes the window: within DOCK_NEAR of an edge the centre moves
// to DOCK_INSET inside it (left before right, top before bottom); a window
// far from every edge stays where it is.
export function tuckTarget(pos, size, mon, scale) {
  const near = DOCK_NEAR * scale;
  const inset = DOCK_INSET * scale;
  const hw = size.w / 2;
  const hh = size.h / 2;
  const cx = pos.x + hw;
  const cy = pos.y + hh;
  let tx = cx;
  let ty = cy;
  if (cx - mon.x < near) tx = mon.x + inset;
  else if (mon.x + mon.w - cx < near) tx = mon.x + mon.w - inset;
  if (cy - mon.y < near) ty = mon.y + inset;
  else if (mon.y + mon.h - cy < near) ty = mon.y + mon.h - inset;
  return { x: tx - hw, y: ty - hh };
}

// The edges a window is tucked against: its centre DOCK_INSET inside them,
// give or take the pixel a tuck's easing stops short. { x: 'left' | 'right' |
// null, y: 'top' | 'bottom' | null }, or null when it is tucked nowhere.
export function tuckedEdges(pos, size, mon, scale) {
  const inset = DOCK_INSET * scale;
  const cx = pos.x + size.w / 2;
  const cy = pos.y + size.h / 2;
  const at = (v, target) => Math.abs(v - target) <= TUCKED_SLACK;
  let x = null;
  if (at(cx, mon.x + inset)) x = 'left';
  else if (at(cx, mon.x + mon.w - inset)) x = 'right';
  let y = null;
  if (at(cy, mon.y + inset)) y = 'top';
  else if (at(cy, mon.y + mon.h - inset)) y = 'bottom';
  return x || y ? { x, y } : null;
}

// The same tuck against the edges of a monitor that changed: the other axis
// keeps its place, kept on the monitor.
export function retuckTarget(pos, size, mon, scale, edges) {
  const inset = DOCK_INSET * scale;
  const hw = size.w / 2;
  const hh = size.h / 2;
  let cx = clamp(pos.x + hw, mon.x, mon.x + mon.w);
  let cy = clamp(pos.y + hh, mon.y, mon.y + mon.h);
  if (edges.x === 'left') cx = mon.x + inset;
  else if (edges.x === 'right') cx = mon.x + mon.w - inset;
  if (edges.y === 'top') cy = mon.y + inset;
  else if (edges.y === 'bottom') cy = mon.y + mon.h - inset;
  return { x: cx - hw, y: cy - hh };
}

// The bottom-right tuck: the centre DOCK_INSET in from the right and bottom edges.
export function cornerTarget(size, mon, scale) {
  return {
    x: mon.x + mon.w - size.w / 2 - DOCK_INSET * scale,
    y: mon.y + mon.h - size.h / 2 - DOCK_INSET * scale,
  };
}

// The release velocity in physical pixels per frame, clamped; null for a
// gentle drop, which only tucks.
export function throwVelocity(dragVel, scale) {
  const vx = dragVel.x * scale;
  const vy = dragVel.y * scale;
  if (Math.hypot(vx, vy) < FLING_START) return null;
  return { x: clamp(vx, -FLING_MAX, FLING_MAX), y: clamp(vy, -FLING_MAX, FLING_MAX) };
}

// One frame of a throw, in place on `s` ({x, y} position and {vx, vy}
// velocity): coast, slow down, bounce off the monitor's bounds. Returns
// whether it hit an edge.
export function throwStep(s, size, mon) {
  s.x += s.vx;
  s.y += s.vy;
  s.vx *= FLING_FRICTION;
  s.vy *= FLING_FRICTION;
  const hw = size.w / 2;
  const hh = size.h / 2;
  let hit = false;
  const bounce = (pos, v, min, max) => {
    if (s[pos] <= min) s[pos] = min;
    else if (s[pos] >= max) s[pos] = max;
    else return;
    s[v] = -FLING_BOUNCE * s[v];
    hit = true;
  };
  bounce('x', 'vx', mon.x - hw, mon.x + mon.w - hw);
  bounce('y', 'vy', mon.y - hh, mon.y + mon.h - hh);
  return hit;
}

// The grown chat window stays wholly on the monitor, clear of the menu bar;
// when it is larger than the room, the left and top bounds win.
export function chatOnMonitor(pos, size, mon, scale) {
  const m = CHAT_MARGIN * scale;
  return {
    x: Math.max(mon.x + m, Math.min(mon.x + mon.w - size.w - m, pos.x)),
    y: Math.max(mon.y + MENU_BAR * scale, Math.min(mon.y + mon.h - size.h - m, pos.y)),
  };
}

const holds = (m, x, y) => x >= m.x && x <= m.x + m.w && y >= m.y && y <= m.y + m.h;
const distanceTo = (m, x, y) => Math.hypot(Math.max(m.x - x, 0, x - (m.x + m.w)), Math.max(m.y - y, 0, y - (m.y + m.h)));

// Whether the window's centre lies on any of the monitors.
export function centreOnAny(pos, size, monitors) {
  return monitors.some((m) => holds(m, pos.x + size.w / 2, pos.y + size.h / 2));
}

// The monitor a dragged centre belongs on: the current one while it holds the
// centre, else the one that does, else the nearest; so the orb can be carried
// from one monitor to the next but never off the desktop.
export function monitorUnder(cx, cy, current, monitors) {
  if (current && holds(current, cx, cy)) return current;
  const holding = monitors.find((m) => holds(m, cx, cy));
  if (holding) return holding;
  if (monitors.length === 0) return current;
  return monitors.reduce((best, m) => (distanceTo(m, cx, cy) < distanceTo(best, cx, cy) ? m : best));
}
