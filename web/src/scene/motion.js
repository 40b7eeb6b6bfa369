// The body's motion for one rendered frame: colour, breathing, yawns, the poke
// spring, decays, the living pulse, scale, drift and hop, gaze, blinks and the
// face's easing. Everything eases by a fixed fraction per rendered frame,
// tuned for 60 fps.

import { S } from './state.js';
import { yawnEnvelope } from '../lib/yawn.js';
import { stepPokeSpring } from '../lib/poke-spring.js';

const TAU = Math.PI * 2;
const FLASH_WHITE = { r: 1, g: 1, b: 1 };

let blinkAt = 0;
let yawnAt = 12;
let yawnStart = -99;

// Impulses other modules kick (poke, skin change, fling bounce, celebration)
// and the targets they set; only the frame loop integrates them.
export function initMotion(THREE) {
  S.poke = 0;
  S.pokeVel = 0;
  S.pokeFlash = 0;
  S.hop = 0;
  S.party = 0;
  S.home = new THREE.Vector2();
  S.lookTarget = new THREE.Vector2();
}

export function seedClocks() {
  blinkAt = 2 + Math.random() * 3;
  yawnAt = 12;
  yawnStart = -99;
}

function ease(from, to, k) {
  return from + (to - from) * k;
}

function easeColour(c, to, k) {
  c.r = ease(c.r, to.r, k);
  c.g = ease(c.g, to.g, k);
  c.b = ease(c.b, to.b, k);
}

export function stepColour() {
  const colour = S.uniforms.uColor.value;
  easeColour(colour, S.targetColor, 0.05);
  if (S.pokeFlash > 0.002) easeColour(colour, FLASH_WHITE, S.pokeFlash * 0.4);
  easeColour(S.moteColor, S.targetColor, 0.05);
}

export function breathing(t) {
  return 1 + Math.sin(t * S.breathRate * TAU) * S.breathAmp;
}

// Low-mood yawns wait for grins, drags, sparkles and the bubble to finish.
function yawnMayStart(now, t) {
  return (
    S.moodKey === 'low' &&
    !S.RM &&
    t > yawnAt &&
    S.face.happy < 0.5 &&
    !S.dragging &&
    S.sparkLife <= 0 &&
    now > S.bubbleUntil
  );
}

// Returns the breath with the yawn's 6 % inhale applied.
export function stepYawn(now, t, breath) {
  if (yawnMayStart(now, t)) {
    yawnStart = t;
    yawnAt = t + 11 + Math.random() * 9;
  }
  S.face.yawn = ease(S.face.yawn, yawnEnvelope(t - yawnStart), 0.35);
  return breath * (1 + 0.06 * S.face.yawn);
}

export function stepImpulses(dt) {
  stepPokeSpring(S, dt);
  S.hop *= 0.88;
  S.party *= 0.9;
  S.pokeFlash *= 0.9;
}

// The living pulse: taller and narrower, then flatter and wider, always.
function pulseAt(t) {
  return Math.sin(1.15 * t) * 0.7 + Math.sin(0.53 * t + 0.8) * 0.3;
}

export function shapeBody(t, breath) {
  const mAmp = (S.RM ? 0.02 : 0.05) * S.morphGain;
  const pulse = pulseAt(t);
  const ovalY = pulse * mAmp;
  const ovalX = -pulse * mAmp * 0.72;
  const sqx = 0.22 * S.squashGain;
  const sqy = 0.2 * S.squashGain;
  const x = breath * (1 + sqx * S.poke + ovalX);
  const y = breath * (1 - sqy * S.poke + ovalY);
  S.body.scale.set(x, y, x);
}

// The swim shares the pulse's phase: the body rises while it is taller.
export function placePet(t) {
  const still = S.RM;
  const driftY = still ? 0 : Math.sin(0.5 * t) * 0.05 * S.wobbleGain;
  const driftX = still ? 0 : Math.sin(0.33 * t + 1.3) * 0.04 * S.wobbleGain;
  const swim = still ? 0 : pulseAt(t) * 0.03 * S.morphGain;
  const partyHop = S.party * Math.sin(15 * t) * 0.9;
  const p = S.pet.position;
  p.x = ease(p.x, S.home.x + driftX, 0.08);
  p.y = ease(p.y, S.home.y + driftY + swim + (S.hop + partyHop) * 0.22, 0.14);
}

export function stepGaze() {
  const face = S.face;
  const target = S.lookTarget;
  const rot = S.pet.rotation;
  face.lookX = ease(face.lookX, target.x, 0.1);
  face.lookY = ease(face.lookY, target.y, 0.1);
  rot.y = ease(rot.y, target.x * 0.35, 0.06);
  rot.x = ease(rot.x, -target.y * 0.22, 0.06);
}

// Eyes are commanded shut for 0.11 s every 2.4 to 6 s. At low render rates a
// blink may be a single frame, but the clock still moves on.
export function stepBlink(t) {
  if (t > blinkAt) {
    S.face.openT = 0;
    if (t > blinkAt + 0.11) {
      S.face.openT = 1;
      blinkAt = t + 2.4 + Math.random() * 3.6;
    }
  }
}

export function easeFace() {
  const face = S.face;
  face.open = ease(face.open, face.openT, 0.45);
  face.sleepy = ease(face.sleepy, face.sleepyT, 0.06);
  face.emote = ease(face.emote, face.emoteT, 0.04);
  face.think = ease(face.think, face.thinkT, 0.12);
}
