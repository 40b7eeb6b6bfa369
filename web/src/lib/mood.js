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
  return BANDS.length - 1 - BANDS.findIndex((b) => r >= b.from);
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

// Launch over launch: where this launch starts, and whether it jumped far
// enough since the previous launch's start to celebrate.
export const CELEBRATE_JUMP = 12;

// The stored recovery, or the default when there is none. The page only ever
// writes numbers; anything else (a hand-edited string, an object) counts as
// absent rather than turning the score into NaN. A number out of range is
// rounded and clamped here already, so the start stored for the next launch
// and the jump test use the score this launch really starts from.
export function startRecovery(stored) {
  return isNumber(stored) ? normalizeRecovery(stored, START_RECOVERY) : START_RECOVERY;
}

// A rise of at least CELEBRATE_JUMP celebrates; a fall never does, and
// without a previous start there is nothing to compare with.
export function jumpCelebrates(startRec, prevStart) {
  return isNumber(prevStart) && startRec - prevStart >= CELEBRATE_JUMP;
}

function isNumber(v) {
  return typeof v === 'number' && Number.isFinite(v);
}
