// The orb as a keyboard control: it takes the focus in the tab order, and
// Enter or Space pokes it as a tap does.

import { canvas } from './renderer.js';
import { triggerPoke } from './poke.js';
import { hideHint } from './hint.js';

// Only a scene that came alive is an image to name and a control to reach:
// without Three.js the canvas stays a bare, ignored element.
export function installOrbKeys() {
  canvas.setAttribute('role', 'img');
  canvas.tabIndex = 0;
  canvas.addEventListener('keydown', (e) => {
    if (e.key !== 'Enter' && e.key !== ' ') return;
    if (e.repeat || e.altKey || e.ctrlKey || e.metaKey) return;
    // Space would scroll, Enter would do nothing: neither is wanted.
    e.preventDefault();
    triggerPoke();
    hideHint();
  });
}
