// Whether the chat panel starts open. The pet always starts as just the orb;
// the browser page restores the last state (1 or 0), and on a first visit
// opens the chat only where there is room beside the orb.

export const WIDE_VIEWPORT = 720;

export function startsOpen({ pet, stored, viewportWidth }) {
  if (pet) return false;
  if (stored === 1 || stored === 0) return stored === 1;
  return viewportWidth > WIDE_VIEWPORT;
}
