// Arithmetic of pointer handling on the orb.

export const TAP_PX = 6;
export const DRAG_BOX = { minX: -1.9, maxX: 1.9, minY: -0.7, maxY: 1.1 };
export const WHEEL_STEP = 4;
export const PINCH_PER_UNIT = 0.5;
export const KEY_SIZE_STEP = 24;

const clamp = (v, lo, hi) => Math.min(hi, Math.max(lo, v));

// Manhattan distance; up to 6 px is still a tap.
export function movedBeyondTap(down, x, y) {
  return Math.abs(x - down.x) + Math.abs(y - down.y) > TAP_PX;
}

// Where the tap rule measures a pointer event. In the shell the window follows
// the pointer, so during a slow drag the pointer hardly moves inside it: there
// the distance counts on the screen. In a browser it counts in the page.
export function tapPoint(e, shell) {
  return shell ? { x: e.screenX, y: e.screenY } : { x: e.clientX, y: e.clientY };
}

export function clampHome(x, y) {
  return { x: clamp(x, DRAG_BOX.minX, DRAG_BOX.maxX), y: clamp(y, DRAG_BOX.minY, DRAG_BOX.maxY) };
}

export function clampGaze(nx, ny) {
  return { x: clamp(Number(nx) || 0, -1, 1), y: clamp(Number(ny) || 0, -1, 1) };
}

// Wheel up raises the score; any other delta (zero included) lowers it.
export function wheelRecovery(recovery, deltaY) {
  return deltaY < 0 ? recovery + WHEEL_STEP : recovery - WHEEL_STEP;
}

export function sizeKeyDelta(key) {
  if (key === '+' || key === '=') return KEY_SIZE_STEP;
  if (key === '-' || key === '_') return -KEY_SIZE_STEP;
  return 0;
}
