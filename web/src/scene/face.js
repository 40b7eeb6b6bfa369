import { S } from './state.js';
import { R } from './body.js';
import { faceKey } from '../lib/face-key.js';
import { paintFace, FACE_W, FACE_H } from '../lib/face-paint.js';
import { createGrin } from '../lib/grin.js';

const FACE_Z = 0.64 * R;

let fcv = null;
let fx = null;
let faceTex = null;
let faceKeyDrawn = '';

// The face is a canvas texture on a plane inside the core (z = 0.64 R, behind
// the core's front surface). It is composited over the body rather than
// depth-tested against it: no depth test and a render order after the body,
// so the expression always reads on the orb's face.
export function buildFace(THREE) {
  fcv = document.createElement('canvas');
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
  S.pet.add(faceMesh);
  S.faceMesh = faceMesh;
  S.face = {
    open: 1, openT: 1,
    lookX: 0, lookY: 0,
    happy: 0,
    sleepy: 0, sleepyT: 0,
    yawn: 0,
    think: 0, thinkT: 0,
    emote: 0, emoteT: 0,
  };
  faceKeyDrawn = '';
  startGrin = createGrin(S.face, (fn, ms) => setTimeout(fn, ms));
}

let startGrin = null;

// Grins for ms milliseconds, 900 when omitted; overlapping grins end at the
// earliest pending timer.
export function grin(ms) {
  startGrin(ms);
}

// Redraws and re-uploads only when the quantised face changed.
export function drawFace() {
  const key = faceKey(S.face);
  if (key === faceKeyDrawn) return;
  faceKeyDrawn = key;
  paintFace(fx, S.face);
  faceTex.needsUpdate = true;
}
