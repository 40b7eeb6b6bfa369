// The frame loop: once per animation frame it decides whether to render, then
// turns the targets and impulses other modules set into motion and renders.
// Rendering is the pet's main battery cost, so the rate drops to 30, 8 or 2
// frames a second while strolling, long idle or hidden.

import { uniforms } from './body.js';
import { render } from './renderer.js';
import { lastActivity } from './activity.js';
import { impulses, stepImpulses } from './impulses.js';
import { face, stepBlink, easeGaze, easeFace, drawFace } from './face.js';
import { sparkLife, stepSparkles, stepMoteColour } from './particles.js';
import { bubbleShown, updateBubble } from './bubble.js';
import { reportDrawnArea } from './drawn-area.js';
import { fetching } from './brief.js';
import { lookTarget } from './gaze.js';
import { stepPresence } from './presence.js';
import { stepControlPlaces } from './controls-place.js';
import { strollGateOpen, resetPatrol, stepStroll } from './patrol.js';
import { stepColour, breathing, stepYawn, shapeBody, placePet, turnToGaze } from './motion.js';
import { isAnimating, pickFps, skipsRender, frameStep } from '../lib/frame-rules.js';

let lastRender = 0;
// Time base of the frame step, from the time the script starts.
let lastMS = performance.now();

// Inputs of the per-frame decisions, filled in place so a frame allocates nothing.
const motionNow = { bubbleShown: false, sparkLife: 0, fetching: false, poke: 0, pokeVel: 0, hop: 0, party: 0, happy: 0 };
const tierNow = { hidden: false, animating: false, patrolling: false, idleMs: 0 };

export function startLoop() {
  requestAnimationFrame(tick);
}

function pageHidden() {
  return document.visibilityState === 'hidden';
}

export function tick(now) {
  requestAnimationFrame(tick);

  const shown = bubbleShown();
  const m = motionNow;
  m.bubbleShown = shown;
  m.sparkLife = sparkLife;
  m.fetching = fetching;
  m.poke = impulses.poke;
  m.pokeVel = impulses.pokeVel;
  m.hop = impulses.hop;
  m.party = impulses.party;
  m.happy = face.happy;
  const animating = isAnimating(m);
  const idleMs = now - lastActivity;
  const hidden = pageHidden();

  const patrolling = strollGateOpen(now, idleMs, shown, hidden);
  if (!patrolling) resetPatrol();

  stepPresence(idleMs, shown);
  stepControlPlaces();

  tierNow.hidden = hidden;
  tierNow.animating = animating;
  tierNow.patrolling = patrolling;
  tierNow.idleMs = idleMs;
  const fps = pickFps(tierNow);
  if (skipsRender(fps, now, lastRender)) return;
  lastRender = now;

  const dt = frameStep(now, lastMS);
  lastMS = now;
  const t = now / 1000;
  uniforms.uTime.value = t;

  if (patrolling) stepStroll(dt);

  stepColour();
  stepMoteColour();
  let breath = breathing(t);
  breath = stepYawn(now, t, breath);
  stepImpulses(dt);
  shapeBody(t, breath);
  placePet(t);
  easeGaze(lookTarget);
  turnToGaze();
  stepBlink(t);
  easeFace();
  drawFace();

  if (sparkLife > 0) stepSparkles(dt);

  updateBubble(now, breath);
  reportDrawnArea();

  render();
}
