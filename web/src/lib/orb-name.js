// What a screen reader calls the orb: who it is and how it is, e.g.
// "Pemi, steady, recovery 78". The recovery joins once one is known.

export function orbName(moodKey, recovery) {
  const parts = ['Pemi'];
  if (typeof moodKey === 'string' && moodKey) parts.push(moodKey);
  if (typeof recovery === 'number' && Number.isFinite(recovery)) parts.push('recovery ' + Math.round(recovery));
  return parts.join(', ');
}
