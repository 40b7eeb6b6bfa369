// The stroll's path: the monitor's edge, clockwise from its top-left corner,
// with the window's centre riding it. Physical pixels.

export const PATROL_AFTER = 30000;
export const PATROL_LAP_MS = 60000;
export const PATROL_TOP = 30;
const HOUR_LAP_MS = 3600000;

// The path rectangle: the monitor less the menu bar's clearance at the top.
export function patrolRect(mon, scale) {
  const L = mon.x;
  const R = Math.max(L, mon.x + mon.w);
  const T = mon.y + PATROL_TOP * scale;
  const B = Math.max(T, mon.y + mon.h);
  return { L, R, T, B };
}

export function perimeter(q) {
  return 2 * ((q.R - q.L) + (q.B - q.T));
}

// The centre point at path position p, written into `out`.
export function patrolPoint(p, q, out = { x: 0, y: 0 }) {
  const W = q.R - q.L;
  const H = q.B - q.T;
  const per = 2 * (W + H);
  if (per <= 0) return set(out, q.L, q.T);
  let d = ((p % per) + per) % per;
  if (d < W) return set(out, q.L + d, q.T);
  d -= W;
  if (d < H) return set(out, q.R, q.T + d);
  d -= H;
  if (d < W) return set(out, q.R - d, q.B);
  d -= W;
  return set(out, q.L, q.B - d);
}

// The path position nearest a centre; ties go top, right, bottom, left.
export function patrolNearest(cx, cy, q) {
  const x = Math.min(q.R, Math.max(q.L, cx));
  const y = Math.min(q.B, Math.max(q.T, cy));
  const W = q.R - q.L;
  const H = q.B - q.T;
  const dT = y - q.T;
  const dB = q.B - y;
  const dL = x - q.L;
  const dR = q.R - x;
  const m = Math.min(dT, dB, dL, dR);
  if (m === dT) return x - q.L;
  if (m === dR) return W + (y - q.T);
  if (m === dB) return W + H + (q.R - x);
  return 2 * W + H + (q.B - y);
}

// One lap a minute when idle or in motion focus at "minute", an hour at "hour".
export function lapMs(focus, lapPace) {
  return focus === 'motion' && lapPace === 'hour' ? HOUR_LAP_MS : PATROL_LAP_MS;
}

export function lapSpeed(q, focus, lapPace) {
  return perimeter(q) / (lapMs(focus, lapPace) / 1000);
}

function set(out, x, y) {
  out.x = x;
  out.y = y;
  return out;
}
