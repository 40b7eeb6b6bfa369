// What the shell tells the page about its window: the monitors changed (one
// was removed, or the layout or resolution changed), or the user asked for a
// reset from the command line. Either way the pet must not stay lost.

import { frozen } from './window-cache.js';
import { setFrozen } from './pin.js';
import { resetPatrol } from './patrol.js';
import { bump } from './activity.js';
import { applyWinSize, bringBack, petDockCorner } from './sizing.js';
import { PET_DEFAULT_W } from '../lib/pet-size.js';

export function installWindowEvents() {
  // Back in its corner it rests: an idle stroll sets off again only after a
  // while, from wherever the window then is.
  window.addEventListener('pemi:monitors-changed', () => {
    resetPatrol();
    bump();
    bringBack();
  });
  window.addEventListener('pemi:reset', () => {
    if (frozen) setFrozen(false);
    applyWinSize(PET_DEFAULT_W).then(petDockCorner);
  });
}
