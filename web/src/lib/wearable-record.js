// The reading of a wearable's record as window.Pemi.feed is handed it.

import { FED_METRICS } from './brief-lines.js';

const isRecord = (v) => typeof v === 'object' && v !== null && !Array.isArray(v);

// What a fed record hands in: its metrics (only those that are numbers, in the
// brief's order), its source (a non-empty text, else null) and its recovery (a
// number, else null). Null when `m` is not a record at all.
export function readWearableRecord(m) {
  if (!isRecord(m)) return null;
  const metrics = {};
  for (const name of FED_METRICS) if (Number.isFinite(m[name])) metrics[name] = m[name];
  return {
    metrics,
    source: typeof m.source === 'string' && m.source !== '' ? m.source : null,
    recovery: Number.isFinite(m.recovery) ? m.recovery : null,
  };
}
