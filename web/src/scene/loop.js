// Seam: resize, activity stamp and the frame loop.
export function installResize() {}
export function installActivity() {}
export function startLoop() {}
export function bump() {}
