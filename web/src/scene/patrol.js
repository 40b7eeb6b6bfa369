// Seam: idle stroll along the screen edge and the motion lap.
export function initPatrol() {}
