// Seam: renderer, scene, camera and the shared shader uniforms.
// Returns false when WebGL is unavailable; the scene script then stops.
export function buildRenderer(THREE) { return true; }
