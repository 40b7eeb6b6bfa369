// Where Pemi looks: each axis -1…1, positive x to the right and positive y up.
// Set by the pointer, the stroll's glance and outside gaze sources; the frame
// loop eases the eyes and the body's turn toward it.

import { clampGaze } from '../lib/pointer-rules.js';

export let lookTarget = null;

export function initGaze(THREE) {
  lookTarget = new THREE.Vector2();
}

export function setGaze(nx, ny) {
  const g = clampGaze(nx, ny);
  lookTarget.set(g.x, g.y);
}
