// What the orb says of a chat reply: short replies whole; a long one up to the
// last sentence end in its first 220 characters, unless that comes so early
// that the line would say almost nothing, in which case it is cut with "…".
// Lengths are UTF-16 code units, as String.length counts them.

export const ORB_LINE_MAX = 220;
const CUT_AT = 217;
const MIN_SENTENCE_END = 61; // an earlier sentence end is not worth saying alone
const SENTENCE_ENDS = ['. ', '! ', '? '];

export function orbLine(text) {
  if (text.length <= ORB_LINE_MAX) return text;
  const head = text.slice(0, ORB_LINE_MAX);
  const end = Math.max(...SENTENCE_ENDS.map((mark) => head.lastIndexOf(mark)));
  if (end >= MIN_SENTENCE_END) return head.slice(0, end + 1);
  return text.slice(0, CUT_AT) + '…';
}
