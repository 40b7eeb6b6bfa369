// The frame loop: once per animation frame it decides whether to render, then
// turns the targets and impulses other modules set into motion and renders.
// Rendering is the pet's main battery cost, so the rate drops to 30, 8 or 2
// frames a second while strolling, long idle or hidden.

import { S } from './state.js';
import { resize } from './renderer.js';
import { initActivity, installActivityListeners } from './activity.js';
import { drawFace } from './face.js';
import { stepSparkles } from './particles.js';
import { bubbleShown, updateBubble } from './bubble.js';
import {
  seedClocks, stepColour, breathing, stepYawn, stepImpulses,
  shapeBody, placePet, stepGaze, stepBlink, easeFace,
} from './motion.js';
import { isAnimating, pickFps, skipsRender, frameStep } from '../lib/render-tier.js';
import { presenceTarget, controlsShown } from '../lib/presence.js';
import { OPACITY_FLOOR, FADE_AFTER } from '../lib/mood.js';

export { bump } from './activity.js';

let lastRender = 0;
let lastMS = 0;
let shownOpacity = '';

// Inputs of the per-frame decisions, filled in place so a frame allocates nothing.
const motionNow = { bubbleShown: false, sparkLife: 0, fetching: false, poke: 0, pokeVel: 0, hop: 0, party: 0, happy: 0 };
const presenceNow = {
  pet: false, uiOpen: false, dragging: false, winDragging: false, bubbleShown: false,
  idleMs: 0, fadeAfter: FADE_AFTER, floor: OPACITY_FLOOR, opacityActive: 1,
};
const tierNow = { hidden: false, animating: false, patrolling: false, idleMs: 0 };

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
  const p = presenceNow;
  p.pet = S.PET;
  p.uiOpen = S.uiOpen;
  p.dragging = S.dragging;
  p.winDragging = S.winDragging;
  p.bubbleShown = shown;
  p.idleMs = idleMs;
  p.opacityActive = S.opacityActive;
  const target = presenceTarget(p);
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
  const m = motionNow;
  m.bubbleShown = shown;
  m.sparkLife = S.sparkLife;
  m.fetching = S.fetching;
  m.poke = S.poke;
  m.pokeVel = S.pokeVel;
  m.hop = S.hop;
  m.party = S.party;
  m.happy = S.face.happy;
  const animating = isAnimating(m);
  const idleMs = now - S.lastActivity;
  const motionOn = S.FOCUS === 'motion';

  const patrolling = strollAllowed(now, idleMs, motionOn, shown);
  if (!patrolling) S.patrolP = null;

  stepPresence(idleMs, shown);

  tierNow.hidden = pageHidden();
  tierNow.animating = animating;
  tierNow.patrolling = patrolling;
  tierNow.idleMs = idleMs;
  const fps = pickFps(tierNow);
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
