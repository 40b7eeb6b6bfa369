// The frame loop: once per animation frame it decides whether to render, then
// turns the targets and impulses other modules set into motion and renders.
// Rendering is the pet's main battery cost, so the rate drops to 30, 8 or 2
// frames a second while strolling, long idle or hidden.

import { S } from './state.js';
import { resize } from './renderer.js';
import { bump, initActivity, installActivityListeners } from './activity.js';
import { drawFace } from './face.js';
import { stepSparkles } from './particles.js';
import { bubbleShown, updateBubble } from './bubble.js';
import {
  seedClocks, stepColour, breathing, stepYawn, stepImpulses,
  shapeBody, placePet, stepGaze, stepBlink, easeFace,
} from './motion.js';
import { isAnimating, pickFps, skipsRender, frameStep } from '../lib/renderTier.js';
import { presenceTarget, controlsShown } from '../lib/presence.js';
import { OPACITY_FLOOR, FADE_AFTER } from '../lib/mood.js';

export { bump } from './activity.js';

let lastRender = 0;
let lastMS = 0;
let shownOpacity = '';

// The window stroll plugs in here. Until a module provides its step, the
// stroll gate stays closed.
let strollStep = null;
export function setStrollStep(step) {
  strollStep = step;
}

export function installResize() {
  window.addEventListener('resize', resize);
  resize();
}

export function installActivity() {
  initActivity();
  lastMS = performance.now();
  installActivityListeners();
  seedClocks();
}

export function startLoop() {
  requestAnimationFrame(tick);
}

function pageHidden() {
  return document.visibilityState === 'hidden';
}

function strollAllowed(now, idleMs, motionOn, shown) {
  return (
    strollStep !== null &&
    Boolean(S.shellWin) &&
    !S.RM &&
    !S.frozen &&
    Boolean(S.winPos && S.monBounds) &&
    !S.winDragging &&
    !S.dragging &&
    !pageHidden() &&
    !S.uiOpen &&
    (motionOn || idleMs > S.PATROL_AFTER) &&
    !shown &&
    now > S.nudgesPausedUntil
  );
}

// Presence runs on every animation frame, before the throttle, so the fade
// stays smooth at low render rates.
function stepPresence(idleMs, shown) {
  const target = presenceTarget({
    pet: S.PET,
    uiOpen: S.uiOpen,
    dragging: S.dragging,
    winDragging: S.winDragging,
    bubbleShown: shown,
    idleMs,
    fadeAfter: FADE_AFTER,
    floor: OPACITY_FLOOR,
    opacityActive: S.opacityActive,
  });
  S.curOpacity += (target - S.curOpacity) * 0.08;
  if (!S.PET) return;
  const opacity = S.curOpacity.toFixed(3);
  if (opacity !== shownOpacity) {
    S.canvas.style.opacity = opacity;
    shownOpacity = opacity;
  }
  document.body.classList.toggle('ctrl-show', controlsShown(S.uiOpen, idleMs));
}

export function tick(now) {
  requestAnimationFrame(tick);

  const shown = bubbleShown();
  const animating = isAnimating({
    bubbleShown: shown,
    sparkLife: S.sparkLife,
    fetching: S.fetching,
    poke: S.poke,
    pokeVel: S.pokeVel,
    hop: S.hop,
    party: S.party,
    happy: S.face.happy,
  });
  const idleMs = now - S.lastActivity;
  const motionOn = S.FOCUS === 'motion';

  const patrolling = strollAllowed(now, idleMs, motionOn, shown);
  if (!patrolling) S.patrolP = null;

  stepPresence(idleMs, shown);

  const fps = pickFps({ hidden: pageHidden(), animating, patrolling, idleMs });
  if (skipsRender(fps, now, lastRender)) return;
  lastRender = now;

  const dt = frameStep(now, lastMS);
  lastMS = now;
  const t = now / 1000;
  S.uniforms.uTime.value = t;

  if (patrolling) strollStep(dt, now);

  stepColour();
  let breath = breathing(t);
  breath = stepYawn(now, t, breath);
  stepImpulses(dt);
  shapeBody(t, breath);
  placePet(t);
  stepGaze();
  stepBlink(t);
  easeFace();
  drawFace();

  if (S.sparkLife > 0) stepSparkles(dt);

  updateBubble(now, breath);

  S.renderer.render(S.scene, S.camera);
}
