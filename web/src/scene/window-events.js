// What the shell tells the page about its window: the monitors changed (one
// was removed, or the layout or resolution changed), or the user asked for a
// reset from the command line. Either way the pet must not stay lost.

import { frozen } from './window-cache.js';
import { setFrozen } from './pin.js';
import { applyWinSize, bringBack, petDockCorner } from './sizing.js';
import { PET_DEFAULT_W } from '../lib/pet-size.js';

export function installWindowEvents() {
  window.addEventListener('pemi:monitors-changed', () => {
    bringBack();
  });
  window.addEventListener('pemi:reset', () => {
    if (frozen) setFrozen(false);
    applyWinSize(PET_DEFAULT_W).then(petDockCorner);
  });
}
