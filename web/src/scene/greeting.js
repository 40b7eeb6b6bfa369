// The start greeting: spoken once the load brief arrives, or from Pemi's own
// lines 4000 ms after start when the service is slow or unreachable, and
// followed by the launch-over-launch celebration when one is queued.

import { say } from './bubble.js';
import { moodKey } from './mood.js';
import { celebrate, offerActionSoon } from './reactions.js';
import { LINES, pick } from '../lib/lines.js';
import { greetingPrefix, nonEmpty } from '../lib/brief-lines.js';

const GREET_FALLBACK_MS = 4000;

export let greeted = false;
// The greeting is to be followed by a celebration (set at boot).
export let celebrateOnGreet = false;

export function queueGreetCelebration(on) {
  celebrateOnGreet = Boolean(on);
}

// A load brief that arrives after the fallback is spoken too.
export function greetWithBrief(b) {
  if (!b) return;
  greeted = true;
  say(greetingPrefix(b.greeting) + (nonEmpty(b.summary) ? b.summary : pick(LINES[moodKey])));
  celebrateIfQueued();
  offerActionSoon(0);
}

export function armGreetFallback() {
  setTimeout(() => {
    if (greeted) return;
    greeted = true;
    say(pick(LINES.greet));
    celebrateIfQueued();
  }, GREET_FALLBACK_MS);
}

// The celebration's line replaces the greeting at once.
function celebrateIfQueued() {
  if (!celebrateOnGreet) return;
  celebrateOnGreet = false;
  celebrate();
}
