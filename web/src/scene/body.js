import { S } from './state.js';
import { initMotion } from './motion.js';
import { CORE_VERTEX, CORE_FRAGMENT, HALO_VERTEX, HALO_FRAGMENT } from './shaders.js';

export const R = 1.0;
export const START_COLOR = '#7FB79E';

// Builds the uniforms shared by both body materials, the core and halo meshes,
// and the pet/body groups the face and particles hang on.
export function buildBody(THREE) {
  const uniforms = {
    uTime: { value: 0 },
    uColor: { value: new THREE.Color(START_COLOR) },
    uAlive: { value: S.RM ? 0.4 : 1.0 },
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

  const pet = new THREE.Group();
  const body = new THREE.Group();
  const core = new THREE.Mesh(new THREE.SphereGeometry(R, 64, 64), coreMat);
  const halo = new THREE.Mesh(new THREE.SphereGeometry(1.2 * R, 48, 48), haloMat);
  body.add(core);
  body.add(halo);
  pet.add(body);
  S.scene.add(pet);

  S.uniforms = uniforms;
  S.pet = pet;
  S.body = body;
  S.core = core;
  S.halo = halo;
  initMotion(THREE);
}
