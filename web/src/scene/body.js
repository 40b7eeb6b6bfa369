// Pemi's body: the uniforms both body materials share, the core and halo
// meshes, and the pet/body groups the face and particles hang on.

import { RM } from './modes.js';
import { scene } from './renderer.js';
import { START_COLOR } from '../lib/colors.js';
import { CORE_VERTEX, CORE_FRAGMENT, HALO_VERTEX, HALO_FRAGMENT } from './shaders.js';

export const R = 1.0;

export let uniforms = null;
// pet carries drift, hop and gaze tilt; body, inside it, breathing and squash.
export let pet = null;
export let body = null;
export let core = null;
export let halo = null;

export function buildBody(THREE) {
  uniforms = {
    uTime: { value: 0 },
    uColor: { value: new THREE.Color(START_COLOR) },
    uAlive: { value: RM ? 0.4 : 1.0 },
    uDisp: { value: 0.022 },
    uFreq: { value: 1.0 },
    uFuzz: { value: 0.0 },
    uGlass: { value: 0.0 },
  };
  const coreMat = new THREE.ShaderMaterial({
    uniforms,
    vertexShader: CORE_VERTEX,
    fragmentShader: CORE_FRAGMENT,
  });
  const haloMat = new THREE.ShaderMaterial({
    uniforms,
    vertexShader: HALO_VERTEX,
    fragmentShader: HALO_FRAGMENT,
    blending: THREE.AdditiveBlending,
    transparent: true,
    depthWrite: false,
  });
  pet = new THREE.Group();
  body = new THREE.Group();
  core = new THREE.Mesh(new THREE.SphereGeometry(R, 64, 64), coreMat);
  halo = new THREE.Mesh(new THREE.SphereGeometry(1.2 * R, 48, 48), haloMat);
  body.add(core);
  body.add(halo);
  pet.add(body);
  scene.add(pet);
}
