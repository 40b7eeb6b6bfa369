// GLSL for the body. The core and the halo share one vertex stage; the halo
// passes 0.0 as its displacement factor so its outline stays a clean circle.

function bodyVertex(displacementFactor) {
  return `
uniform float uTime;
uniform float uDisp;
uniform float uFreq;
uniform float uAlive;
varying vec3 vN;
varying vec3 vV;
void main() {
  vec3 p = position;
  float n = sin(p.x * 3.1 * uFreq + uTime)
          * sin(p.y * 2.7 * uFreq + uTime * 1.13)
          * sin(p.z * 3.3 * uFreq + uTime * 0.9);
  vec3 displaced = p + normal * n * uDisp * ${displacementFactor};
  vec4 w = modelMatrix * vec4(displaced, 1.0);
  // The undisplaced normal through the model matrix itself: the body only
  // ever scales mildly, and the shading wants the smooth sphere's normal.
  vN = normalize(mat3(modelMatrix) * normal);
  vV = normalize(cameraPosition - w.xyz);
  gl_Position = projectionMatrix * viewMatrix * w;
}`;
}

export const CORE_VERTEX = bodyVertex('uAlive');
export const HALO_VERTEX = bodyVertex('0.0');

export const CORE_FRAGMENT = `
uniform vec3 uColor;
uniform float uTime;
uniform float uFuzz;
uniform float uGlass;
varying vec3 vN;
varying vec3 vV;
void main() {
  float f = pow(1.0 - max(dot(normalize(vN), normalize(vV)), 0.0), 2.0);
  vec3 c = mix(uColor * (0.42 - uGlass * 0.24), uColor, f);
  c += uColor * f * (0.85 + uGlass * 0.7);
  c += uColor * 0.05 * (0.5 + 0.5 * sin(uTime * 1.4 + vN.y * 4.0));
  if (uFuzz > 0.001) {
    float g = fract(sin(dot(vN.xy, vec2(91.7, 47.3)) + uTime * 0.7) * 4372.13);
    c += uColor * uFuzz * f * (g - 0.5) * 0.9;
  }
  gl_FragColor = vec4(c, 1.0);
}`;

export const HALO_FRAGMENT = `
uniform vec3 uColor;
varying vec3 vN;
varying vec3 vV;
void main() {
  float f = pow(1.0 - max(dot(normalize(vN), normalize(vV)), 0.0), 3.2);
  gl_FragColor = vec4(uColor, f * 0.7);
}`;
