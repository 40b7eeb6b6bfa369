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
