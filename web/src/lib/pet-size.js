// The pet window's size: aspect-locked, between 96 and 640 logical pixels wide.

export const PET_ASPECT = 360 / 420;
export const PET_MIN_W = 96;
export const PET_MAX_W = 640;
export const PET_DEFAULT_W = 360;
export const CHAT_W = 380;
export const CHAT_H = 560;

// Nearest integer (halves upward), clamped; what is not a number gives the default.
export function petWidth(w) {
  const n = Number(w);
  if (Number.isNaN(n)) return PET_DEFAULT_W;
  return Math.min(PET_MAX_W, Math.max(PET_MIN_W, Math.floor(n + 0.5)));
}

export function petHeight(w) {
  return Math.round(w / PET_ASPECT);
}

// A stored width counts when it is a number of at least 96; it is brought
// into range the way every resize stores it, so a hand-edited value cannot
// open a window larger than the pet ever is.
export function storedPetWidth(v) {
  return typeof v === 'number' && v >= PET_MIN_W ? petWidth(v) : PET_DEFAULT_W;
}
