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
// The inputs last looked at, so a frame with nothing moved allocates nothing:
// the window's position, its monitor's bounds, the scale and the page's size.
const seen = new Float64Array(9).fill(NaN);

export function stepControlPlaces() {
  // Held still under a drag: they follow once the window comes to rest.
  if (!PET || !shellWin || !winPos || !monBounds || winDragging) return;
  const iw = window.innerWidth;
  const ih = window.innerHeight;
  if (unchanged(iw, ih)) return;
  launcher ??= document.getElementById('teachTab');
  gear ??= document.getElementById('psetGear');
  const part = onScreenPart(iw, ih, { win: winPos, mon: monBounds, scale: shellScale });
  const spots = controlSpots(iw, ih, part);
  const key = spots ? `${spots.launcher.spot} ${spots.gear.spot} ${iw}x${ih}` : 'sheet';
  if (key === placed) return;
  placed = key;
  putAt(launcher, spots?.launcher);
  putAt(gear, spots?.gear);
}

function unchanged(iw, ih) {
  let same = true;
  const note = (i, v) => {
    if (seen[i] !== v) {
      seen[i] = v;
      same = false;
    }
  };
  note(0, winPos.x);
  note(1, winPos.y);
  note(2, monBounds.x);
  note(3, monBounds.y);
  note(4, monBounds.w);
  note(5, monBounds.h);
  note(6, shellScale);
  note(7, iw);
  note(8, ih);
  return same;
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
