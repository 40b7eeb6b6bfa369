// How solid the pet looks: left alone in pet mode it fades toward the floor,
// and comes back to the user's presence level with any activity. Also shows
// the in-orb controls near activity. Runs on every animation frame, before
// the render throttle, so the fade stays smooth at low render rates.

import { PET } from './modes.js';
import { canvas } from './renderer.js';
import { opacityActive, uiOpen } from './mood.js';
import { dragging, winDragging } from './drag.js';
import { presenceTarget, controlsShown } from '../lib/frame-rules.js';
import { OPACITY_FLOOR, FADE_AFTER } from '../lib/mood.js';

export let curOpacity = 1;

let shownOpacity = '';
// Inputs of the decision, filled in place so a frame allocates nothing.
const now = {
  pet: false, uiOpen: false, dragging: false, winDragging: false, bubbleShown: false,
  idleMs: 0, fadeAfter: FADE_AFTER, floor: OPACITY_FLOOR, opacityActive: 1,
};

export function initPresence() {
  curOpacity = opacityActive;
}

export function stepPresence(idleMs, bubbleShown) {
  now.pet = PET;
  now.uiOpen = uiOpen;
  now.dragging = dragging;
  now.winDragging = winDragging;
  now.bubbleShown = bubbleShown;
  now.idleMs = idleMs;
  now.opacityActive = opacityActive;
  curOpacity += (presenceTarget(now) - curOpacity) * 0.08;
  if (!PET) return;
  const opacity = curOpacity.toFixed(3);
  if (opacity !== shownOpacity) {
    canvas.style.opacity = opacity;
    shownOpacity = opacity;
  }
  document.body.classList.toggle('ctrl-show', controlsShown(uiOpen, idleMs));
}
