// The face is redrawn only when this key changes. Truncation toward zero keeps
// tiny jitters around rest (|gaze| < 1/24, others < 1/16) on the same key.
export function faceKey(face) {
  // `${-0}` is "0", so values truncated from just below zero share the key of rest.
  return `${Math.trunc(face.open * 16)},${Math.trunc(face.lookX * 24)},${Math.trunc(face.lookY * 24)},` +
    `${Math.trunc(face.sleepy * 16)},${Math.trunc(face.yawn * 16)},${face.happy > 0.5 ? 1 : 0},` +
    `${face.think > 0.5 ? 1 : 0},${Math.trunc(face.emote * 16)}`;
}
