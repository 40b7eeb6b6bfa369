// The body's motion for one rendered frame: colour, breathing, yawns, the
// living pulse, scale, drift and hop, and the turn toward the gaze.
// Everything eases by a fixed fraction per rendered frame, tuned for 60 fps.

import { RM } from './modes.js';
import { uniforms, body, pet } from './body.js';
import { impulses } from './impulses.js';
import { squashGain, wobbleGain, morphGain } from './skins.js';
import { targetColor, moodKey, breathRate, breathAmp } from './mood.js';
import { face, easeYawn } from './face.js';
import { sparkLife } from './particles.js';
import { bubbleUntil } from './bubble.js';
import { dragging } from './drag.js';
import { home } from './pointer.js';
import { lookTarget } from './gaze.js';
import { yawnEnvelope } from '../lib/body-motion.js';

const TAU = Math.PI * 2;
const FLASH_WHITE = { r: 1, g: 1, b: 1 };

let yawnAt = 12;
let yawnStart = -99;

function ease(from, to, k) {
  return from + (to - from) * k;
}

function easeColour(c, to, k) {
  c.r = ease(c.r, to.r, k);
  c.g = ease(c.g, to.g, k);
  c.b = ease(c.b, to.b, k);
}

export function stepColour() {
  const colour = uniforms.uColor.value;
  easeColour(colour, targetColor, 0.05);
  if (impulses.pokeFlash > 0.002) easeColour(colour, FLASH_WHITE, impulses.pokeFlash * 0.4);
}

export function breathing(t) {
  return 1 + Math.sin(t * breathRate * TAU) * breathAmp;
}

// Low-mood yawns wait for grins, drags, sparkles and the bubble to finish.
function yawnMayStart(now, t) {
  return (
    moodKey === 'low' &&
    !RM &&
    t > yawnAt &&
    face.happy < 0.5 &&
    !dragging &&
    sparkLife <= 0 &&
    now > bubbleUntil
  );
}

// Returns the breath with the yawn's 6 % inhale applied.
export function stepYawn(now, t, breath) {
  if (yawnMayStart(now, t)) {
    yawnStart = t;
    yawnAt = t + 11 + Math.random() * 9;
  }
  return breath * (1 + 0.06 * easeYawn(yawnEnvelope(t - yawnStart)));
}

// The living pulse: taller and narrower, then flatter and wider, always.
function pulseAt(t) {
  return Math.sin(1.15 * t) * 0.7 + Math.sin(0.53 * t + 0.8) * 0.3;
}

export function shapeBody(t, breath) {
  const mAmp = (RM ? 0.02 : 0.05) * morphGain;
  const pulse = pulseAt(t);
  const ovalY = pulse * mAmp;
  const ovalX = -pulse * mAmp * 0.72;
  const sqx = 0.22 * squashGain;
  const sqy = 0.2 * squashGain;
  const x = breath * (1 + sqx * impulses.poke + ovalX);
  const y = breath * (1 - sqy * impulses.poke + ovalY);
  body.scale.set(x, y, x);
}

// The swim shares the pulse's phase: the body rises while it is taller.
export function placePet(t) {
  const still = RM;
  const driftY = still ? 0 : Math.sin(0.5 * t) * 0.05 * wobbleGain;
  const driftX = still ? 0 : Math.sin(0.33 * t + 1.3) * 0.04 * wobbleGain;
  const swim = still ? 0 : pulseAt(t) * 0.03 * morphGain;
  const partyHop = impulses.party * Math.sin(15 * t) * 0.9;
  const p = pet.position;
  p.x = ease(p.x, home.x + driftX, 0.08);
  p.y = ease(p.y, home.y + driftY + swim + (impulses.hop + partyHop) * 0.22, 0.14);
}

// The front turns right and up toward a gaze target to the right and above.
export function turnToGaze() {
  const rot = pet.rotation;
  rot.y = ease(rot.y, lookTarget.x * 0.35, 0.06);
  rot.x = ease(rot.x, -lookTarget.y * 0.22, 0.06);
}
