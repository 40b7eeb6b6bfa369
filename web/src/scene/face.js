// Pemi's face: a canvas texture on a plane inside the core, its expression
// record, and the per-frame easing of that record. Other modules set the
// targets (mood, thinking, grins); only this module writes the record.

import { pet, R } from './body.js';
import { faceKey, paintFace, createGrin, FACE_W, FACE_H } from '../lib/face.js';

const FACE_Z = 0.64 * R;

export const face = {
  open: 1, openT: 1,
  lookX: 0, lookY: 0,
  happy: 0,
  sleepy: 0, sleepyT: 0,
  yawn: 0,
  think: 0, thinkT: 0,
  emote: 0, emoteT: 0,
};

let fx = null;
let faceTex = null;
let faceKeyDrawn = '';
let blinkAt = 0;
let startGrin = null;

// The plane sits at z = 0.64 R, behind the core's front surface. It is
// composited over the body rather than depth-tested against it: no depth test
// and a render order after the body, so the expression always reads.
export function buildFace(THREE) {
  const fcv = document.createElement('canvas');
  fcv.width = FACE_W;
  fcv.height = FACE_H;
  fx = fcv.getContext('2d');
  faceTex = new THREE.CanvasTexture(fcv);
  faceTex.minFilter = THREE.LinearFilter;
  faceTex.generateMipmaps = false;
  const mat = new THREE.MeshBasicMaterial({
    map: faceTex,
    transparent: true,
    depthWrite: false,
    depthTest: false,
  });
  const faceMesh = new THREE.Mesh(new THREE.PlaneGeometry(2 * R, 1.72 * R), mat);
  faceMesh.position.set(0, 0, FACE_Z);
  faceMesh.renderOrder = 1;
  pet.add(faceMesh);
  startGrin = createGrin(face, (fn, ms) => setTimeout(fn, ms));
}

// Grins for ms milliseconds, 900 when omitted; overlapping grins end at the
// earliest pending timer.
export function grin(ms) {
  startGrin(ms);
}

// The mood settles onto the face slowly: sleepy eyes and the mouth's curve.
export function setFaceMood(sleepyT, emoteT) {
  face.sleepyT = sleepyT;
  face.emoteT = emoteT;
}

export function setThinking(on) {
  face.thinkT = on ? 1 : 0;
}

export function seedBlink() {
  blinkAt = 2 + Math.random() * 3;
}

// Eyes are commanded shut for 0.11 s every 2.4 to 6 s. At low render rates a
// blink may be a single frame, but the clock still moves on.
export function stepBlink(t) {
  if (t > blinkAt) {
    face.openT = 0;
    if (t > blinkAt + 0.11) {
      face.openT = 1;
      blinkAt = t + 2.4 + Math.random() * 3.6;
    }
  }
}

function ease(from, to, k) {
  return from + (to - from) * k;
}

export function easeYawn(envelope) {
  face.yawn = ease(face.yawn, envelope, 0.35);
  return face.yawn;
}

export function easeGaze(target) {
  face.lookX = ease(face.lookX, target.x, 0.1);
  face.lookY = ease(face.lookY, target.y, 0.1);
}

export function easeFace() {
  face.open = ease(face.open, face.openT, 0.45);
  face.sleepy = ease(face.sleepy, face.sleepyT, 0.06);
  face.emote = ease(face.emote, face.emoteT, 0.04);
  face.think = ease(face.think, face.thinkT, 0.12);
}

// Redraws and re-uploads only when the quantised face changed.
export function drawFace() {
  const key = faceKey(face);
  if (key === faceKeyDrawn) return;
  faceKeyDrawn = key;
  paintFace(fx, face);
  faceTex.needsUpdate = true;
}
