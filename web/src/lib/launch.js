// Launch-over-launch recovery: where this launch starts, and whether it
// jumped far enough since the previous launch's start to celebrate.

export const DEFAULT_START_REC = 78;
export const CELEBRATE_JUMP = 12;

// The stored recovery, or the default when there is none. The page only ever
// writes numbers; anything else (a hand-edited string, an object) counts as
// absent rather than turning the score into NaN.
export function startRecovery(stored) {
  return isNumber(stored) ? stored : DEFAULT_START_REC;
}

// A rise of at least CELEBRATE_JUMP celebrates; a fall never does, and
// without a previous start there is nothing to compare with.
export function jumpCelebrates(startRec, prevStart) {
  return isNumber(prevStart) && startRec - prevStart >= CELEBRATE_JUMP;
}

function isNumber(v) {
  return typeof v === 'number' && Number.isFinite(v);
}
