import { S } from './state.js';

export const CAMERA_Z = 4.4;

// Creates the renderer, scene and camera. Returns false when the web view
// offers no WebGL; the scene script ends there, with no fallback.
export function buildRenderer(THREE) {
  const canvas = document.getElementById('scene');
  let renderer;
  try {
    renderer = new THREE.WebGLRenderer({ canvas, antialias: true, alpha: true });
  } catch {
    return false;
  }
  // Cleared to fully transparent each frame so the stage or the desktop shows through.
  renderer.setClearColor(0x000000, 0);
  renderer.setPixelRatio(Math.min(window.devicePixelRatio || 1, 2));
  const scene = new THREE.Scene();
  const camera = new THREE.PerspectiveCamera(45, 1, 0.1, 100);
  camera.position.set(0, 0, CAMERA_Z);
  S.canvas = canvas;
  S.renderer = renderer;
  S.scene = scene;
  S.camera = camera;
  return true;
}

// The canvas box always equals the window in CSS pixels; the drawing buffer is
// that times the pixel ratio.
export function resize() {
  const w = window.innerWidth;
  const h = window.innerHeight;
  S.renderer.setSize(w, h);
  S.camera.aspect = w / h;
  S.camera.updateProjectionMatrix();
}
