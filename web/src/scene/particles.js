import { S } from './state.js';
import { START_COLOR } from './body.js';
import {
  placeMotes, launchSparks, stepSparks,
  MOTE_COUNT, MOTE_COUNT_REDUCED, SPARK_COUNT,
} from '../lib/particles.js';

const SPARK_COLOR = '#E6E7EA';

let pmat = null;
let smat = null;
let sparks = null;
let sgeo = null;
let spos = null;
let svel = null;
let white = null;

// A still shell of motes in the mood colour and a resting cloud of sparkles,
// both on the pet so they follow its drift and tilt but not its breathing.
export function buildParticles(THREE) {
  const additive = { transparent: true, blending: THREE.AdditiveBlending, depthWrite: false };

  const pgeo = new THREE.BufferGeometry();
  pgeo.setAttribute('position', new THREE.BufferAttribute(placeMotes(S.RM ? MOTE_COUNT_REDUCED : MOTE_COUNT, Math.random), 3));
  pmat = new THREE.PointsMaterial({ color: START_COLOR, size: 0.035, opacity: 0.55, ...additive });
  S.pet.add(new THREE.Points(pgeo, pmat));

  spos = new Float32Array(SPARK_COUNT * 3);
  svel = new Float32Array(SPARK_COUNT * 3);
  sgeo = new THREE.BufferGeometry();
  sgeo.setAttribute('position', new THREE.BufferAttribute(spos, 3));
  smat = new THREE.PointsMaterial({ color: SPARK_COLOR, size: 0.06, opacity: 0, ...additive });
  sparks = new THREE.Points(sgeo, smat);
  // Resting sparkles are left out of the render entirely, not just drawn at opacity 0.
  sparks.visible = false;
  S.pet.add(sparks);

  white = new THREE.Color('#ffffff');
  S.sparkLife = 0;
  S.moteColor = pmat.color;
}

// Restarts all sparkles from the body's centre in the target colour of this
// moment lightened halfway to white.
export function burst() {
  launchSparks(spos, svel, Math.random);
  smat.color.copy(S.targetColor).lerp(white, 0.5);
  S.sparkLife = 1;
  sparks.visible = true;
  sgeo.attributes.position.needsUpdate = true;
}

export function stepSparkles(dt) {
  S.sparkLife = stepSparks(spos, svel, S.sparkLife, dt);
  smat.opacity = Math.max(0, S.sparkLife);
  sparks.visible = S.sparkLife > 0;
  sgeo.attributes.position.needsUpdate = true;
}
