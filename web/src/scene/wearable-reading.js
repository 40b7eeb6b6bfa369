// Wearable data coming in through window.Pemi.feed: one spoken read when it
// carries a recovery, and a refreshed brief either way. Anything that is not a
// record changes nothing.

import { recovery, setRecovery } from './mood.js';
import { say } from './bubble.js';
import { scheduleFetch, useWearableData } from './brief.js';
import { setDevice } from './chip.js';
import { synthLine } from '../lib/lines.js';
import { readWearableRecord } from '../lib/wearable-record.js';

export function takeReading(m) {
  const fed = readWearableRecord(m);
  if (!fed) return;
  useWearableData(fed.source, fed.metrics);
  if (fed.source) setDevice(fed.source);
  if (fed.recovery !== null) {
    setRecovery(fed.recovery);
    say(synthLine(recovery));
  }
  scheduleFetch();
}
