// The in-orb controls of a tucked pet: where the window lies partly beyond a
// screen edge, the chat launcher and the gear move onto the part that is on
// the screen (lib/control-spots), so they stay reachable without dragging
// Pemi out first. Elsewhere the stylesheet places them. Checked every
// animation frame from the window model, written only when the answer changes.

import { PET } from './modes.js';
import { shellWin, winPos, monBounds, shellScale } from './window-cache.js';
import { winDragging } from './drag.js';
import { onScreenPart, controlSpots } from '../lib/control-spots.js';

// The spot names last written, 'sheet' for the stylesheet's own.
let placed = 'sheet';
let launcher = null;
let gear = null;

export function stepControlPlaces() {
  // Held still under a drag: they follow once the window comes to rest.
  if (!PET || !shellWin || winDragging) return;
  launcher ??= document.getElementById('teachTab');
  gear ??= document.getElementById('psetGear');
  const part = winPos && monBounds ? onScreenPart(window.innerWidth, window.innerHeight, { win: winPos, mon: monBounds, scale: shellScale }) : null;
  const spots = controlSpots(window.innerWidth, window.innerHeight, part);
  const key = spots ? `${spots.launcher.spot} ${spots.gear.spot} ${window.innerWidth}x${window.innerHeight}` : 'sheet';
  if (key === placed) return;
  placed = key;
  putAt(launcher, spots?.launcher);
  putAt(gear, spots?.gear);
}

function putAt(el, spot) {
  if (!spot) {
    for (const side of ['left', 'top', 'right', 'bottom']) el.style.removeProperty(side);
    return;
  }
  el.style.left = spot.left + 'px';
  el.style.top = spot.top + 'px';
  el.style.right = 'auto';
  el.style.bottom = 'auto';
}
