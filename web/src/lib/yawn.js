export const YAWN_LENGTH = 1.9;

// Strength of a yawn ya seconds after it began: rises over the first 35 %,
// holds until 60 %, then falls back to nothing.
export function yawnEnvelope(ya) {
  if (!(ya >= 0 && ya < YAWN_LENGTH)) return 0;
  const u = ya / YAWN_LENGTH;
  if (u < 0.35) return u / 0.35;
  if (u < 0.6) return 1;
  return Math.max(0, 1 - (u - 0.6) / 0.4);
}
