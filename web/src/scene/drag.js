// Whether the orb is being dragged: inside the canvas (browser and pet
// preview) or as the whole window (shell). The pointer sets both; the stroll,
// the presence fade, the yawns and the nudges wait while either is on.

export let dragging = false;
export let winDragging = false;

export function setDragging(on) {
  dragging = on;
}

export function setWinDragging(on) {
  winDragging = on;
}
