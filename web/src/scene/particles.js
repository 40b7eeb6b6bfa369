// A still shell of motes in the mood colour and a resting cloud of sparkles,
// both on the pet so they follow its drift and tilt but not its breathing.

import { RM } from './modes.js';
import { pet } from './body.js';
import { targetColor } from './mood.js';
import { START_COLOR } from '../lib/colors.js';
import {
  placeMotes, launchSparks, stepSparks,
  MOTE_COUNT, MOTE_COUNT_REDUCED, SPARK_COUNT,
} from '../lib/particles.js';

const SPARK_COLOR = '#E6E7EA';

// Life of the current sparkle burst, 1 at launch and 0 at rest.
export let sparkLife = 0;

let pmat = null;
let smat = null;
let sparks = null;
let sgeo = null;
let spos = null;
let svel = null;
let white = null;

export function buildParticles(THREE) {
  const additive = { transparent: true, blending: THREE.AdditiveBlending, depthWrite: false };

  const pgeo = new THREE.BufferGeometry();
  pgeo.setAttribute('position', new THREE.BufferAttribute(placeMotes(RM ? MOTE_COUNT_REDUCED : MOTE_COUNT, Math.random), 3));
  pmat = new THREE.PointsMaterial({ color: START_COLOR, size: 0.035, opacity: 0.55, ...additive });
  pet.add(new THREE.Points(pgeo, pmat));

  spos = new Float32Array(SPARK_COUNT * 3);
  svel = new Float32Array(SPARK_COUNT * 3);
  sgeo = new THREE.BufferGeometry();
  sgeo.setAttribute('position', new THREE.BufferAttribute(spos, 3));
  smat = new THREE.PointsMaterial({ color: SPARK_COLOR, size: 0.06, opacity: 0, ...additive });
  sparks = new THREE.Points(sgeo, smat);
  // Resting sparkles are left out of the render entirely, not just drawn at opacity 0.
  sparks.visible = false;
  pet.add(sparks);

  white = new THREE.Color('#ffffff');
}

// The motes follow the mood colour, 0.05 of the way each rendered frame.
export function stepMoteColour() {
  const c = pmat.color;
  c.r += (targetColor.r - c.r) * 0.05;
  c.g += (targetColor.g - c.g) * 0.05;
  c.b += (targetColor.b - c.b) * 0.05;
}

// Restarts all sparkles from the body's centre in the target colour of this
// moment lightened halfway to white.
export function burst() {
  launchSparks(spos, svel, Math.random);
  smat.color.copy(targetColor).lerp(white, 0.5);
  sparkLife = 1;
  sparks.visible = true;
  sgeo.attributes.position.needsUpdate = true;
}

export function stepSparkles(dt) {
  sparkLife = stepSparks(spos, svel, sparkLife, dt);
  smat.opacity = Math.max(0, sparkLife);
  sparks.visible = sparkLife > 0;
  sgeo.attributes.position.needsUpdate = true;
}
