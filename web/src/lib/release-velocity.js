// The speed of a drag at its release, from the pointer's recent positions and
// their event times (ms). The window is thrown only with the speed the pointer
// had as it was let go: measured over the last tenth of a second, from samples
// at least a frame apart, so moves stamped at (nearly) the same instant never
// divide by a vanishing interval; and none at all once the pointer has rested.

// How far back the release speed looks.
export const HORIZON_MS = 100;
// The shortest interval a speed is measured over.
export const MIN_SPAN_MS = 16;
// A pointer that did not move for this long before the release was at rest.
export const STILL_MS = 100;

const AT_REST = Object.freeze({ x: 0, y: 0 });

// The track of a press at (x, y), time t.
export function pressTrack(t, x, y) {
  return [{ t, x, y }];
}

// The track with a move to (x, y) at time t added. A time earlier than the
// last one counts as the last one, and moves of one instant are one sample
// at the newest position (the press stays its own). Only what the release
// can still need is kept: the samples within the horizon and the newest one
// before it.
export function trackMove(track, t, x, y) {
  const last = track.at(-1);
  const at = last && t < last.t ? last.t : t;
  const merge = track.length > 1 && at === last.t;
  const kept = [...(merge ? track.slice(0, -1) : track), { t: at, x, y }];
  let cut = 0;
  while (cut + 1 < kept.length && at - kept[cut + 1].t > HORIZON_MS) cut++;
  return kept.slice(cut);
}

// The release velocity in CSS pixels per 16 ms frame for a release at time tUp.
export function releaseVelocity(track, tUp) {
  const last = track.at(-1);
  if (!last || tUp - last.t > STILL_MS) return AT_REST;
  // The oldest sample inside the horizon that is at least MIN_SPAN_MS older
  // than the last; failing that, the newest before the horizon: moves
  // stamped together after a gap spread over the gap.
  let from = null;
  for (const s of track) {
    const age = last.t - s.t;
    if (age < MIN_SPAN_MS) break;
    from = s;
    if (age <= HORIZON_MS) break;
  }
  from ??= track[0];
  const span = Math.max(MIN_SPAN_MS, last.t - from.t);
  return { x: ((last.x - from.x) * 16) / span, y: ((last.y - from.y) * 16) / span };
}
