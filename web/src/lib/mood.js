// Mood bands, score arithmetic and the stored-setting readers of the mood model.

export const OPACITY_FLOOR = 0.35;
export const OPACITY_DEFAULT = 0.85;
export const FADE_AFTER = 20000;
export const START_RECOVERY = 78;

const BANDS = [
  { from: 80, key: 'rested', breath: 0.24, amp: 0.045, sleepy: 0 },
  { from: 50, key: 'steady', breath: 0.26, amp: 0.04, sleepy: 0 },
  { from: -Infinity, key: 'low', breath: 0.19, amp: 0.058, sleepy: 1 },
];

export function moodFor(r) {
  const { key, breath, amp, sleepy } = BANDS.find((b) => r >= b.from);
  return { key, breath, amp, sleepy };
}

// 2 rested, 1 steady, 0 low: an upward change of this index is worth a celebration.
export function bandIndex(r) {
  return r >= 80 ? 2 : r >= 50 ? 1 : 0;
}

// Nearest integer with halves upward, clamped to 0–100. A value that is not a number
// gives `fallback`, so a bad caller or a corrupt stored value cannot poison the score.
export function normalizeRecovery(r, fallback) {
  if (typeof r !== 'number' || Number.isNaN(r)) return fallback;
  return Math.min(100, Math.max(0, Math.round(r)));
}

// 62 is a neutral mouth, 94 and above a full smile, 30 and below a full dip.
export function emoteFor(r) {
  return Math.min(1, Math.max(-1, (r - 62) / 32));
}

export function focusOf(v) {
  return v === 'breathe' || v === 'motion' ? v : 'recovery';
}

export function lapPaceOf(v) {
  return v === 'hour' ? 'hour' : 'minute';
}

export function clampOpacity(v) {
  const x = Number(v);
  return Number.isFinite(x) ? Math.min(1, Math.max(OPACITY_FLOOR, x)) : OPACITY_DEFAULT;
}

// Stored presence levels are taken only when already in range.
export function storedOpacityOf(v) {
  return typeof v === 'number' && v >= OPACITY_FLOOR && v <= 1 ? v : OPACITY_DEFAULT;
}
