// The frame loop's per-frame decisions: how fast to render, how far to step,
// how solid the pet looks and whether its controls show.

export const IDLE_AFTER = 120000;
export const IDLE_FPS = 8;
export const FULL_FPS = 60;
export const PATROL_FPS = 30;
export const HIDDEN_FPS = 2;
export const MAX_STEP = 0.05;

// True while anything is still moving or on show, which pins the loop at full rate.
export function isAnimating(s) {
  return (
    s.bubbleShown ||
    s.sparkLife > 0 ||
    s.fetching ||
    Math.abs(s.poke) > 0.002 ||
    Math.abs(s.pokeVel) > 0.01 ||
    s.hop > 0.002 ||
    s.party > 0.002 ||
    s.happy > 0.5
  );
}

export function pickFps({ hidden, animating, patrolling, idleMs }) {
  if (hidden) return HIDDEN_FPS;
  if (animating) return FULL_FPS;
  if (patrolling) return PATROL_FPS;
  if (idleMs > IDLE_AFTER) return IDLE_FPS;
  return FULL_FPS;
}

// Below full rate a frame is skipped until a whole frame period has passed
// since the last render; at full rate every delivered frame renders.
export function skipsRender(fps, now, lastRender) {
  return fps < FULL_FPS && now - lastRender < 1000 / fps;
}

// Seconds to advance this frame. After a stall (hidden page, debugger) the
// motion jumps by one short step instead of flinging everything; a clock
// that runs backwards never steps physics in reverse.
export function frameStep(now, lastMS) {
  return Math.min(MAX_STEP, Math.max(0, (now - lastMS) / 1000));
}

export const CTRL_REVEAL_MS = 4000;

// Opacity the pet eases toward: it fades to the floor only when left alone
// in pet mode with nothing on show.
export function presenceTarget(s) {
  const quiet =
    s.pet && !s.uiOpen && !s.dragging && !s.winDragging && !s.bubbleShown && s.idleMs > s.fadeAfter;
  return quiet ? s.floor : s.opacityActive;
}

export function controlsShown(uiOpen, idleMs) {
  return uiOpen || idleMs < CTRL_REVEAL_MS;
}
