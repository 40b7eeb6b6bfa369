// The window's own motion in the shell: following a drag, a throw on release
// and the tuck into a nearby edge. Until these movers are in place a press, a
// throw or a tuck is simply inert.

export function moveWinBy() {}

export function startFling() {}

// A new press stops a running throw or tuck before the window follows the pointer.
export function cancelWindowMotion() {}
