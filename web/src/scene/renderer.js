// The WebGL renderer, the scene and the camera the orb is drawn with.

export const CAMERA_Z = 4.4;

export let canvas = null;
export let renderer = null;
export let scene = null;
export let camera = null;

// Returns false when the web view offers no WebGL; the scene script ends
// there, with no fallback.
export function buildRenderer(THREE) {
  const target = document.getElementById('scene');
  let created;
  try {
    created = new THREE.WebGLRenderer({ canvas: target, antialias: true, alpha: true });
  } catch {
    return false;
  }
  // Cleared to fully transparent each frame so the stage or the desktop shows through.
  created.setClearColor(0x000000, 0);
  created.setPixelRatio(Math.min(window.devicePixelRatio || 1, 2));
  canvas = target;
  renderer = created;
  scene = new THREE.Scene();
  camera = new THREE.PerspectiveCamera(45, 1, 0.1, 100);
  camera.position.set(0, 0, CAMERA_Z);
  return true;
}

// The canvas box always equals the window in CSS pixels; the drawing buffer is
// that times the pixel ratio.
export function resize() {
  const w = window.innerWidth;
  const h = window.innerHeight;
  renderer.setSize(w, h);
  camera.aspect = w / h;
  camera.updateProjectionMatrix();
}

export function render() {
  renderer.render(scene, camera);
}
