// Pemi's reactions to good news and greetings: the celebration, "say hi", and
// the one unprompted offer of a drafted action.

import { kickCelebration } from './impulses.js';
import { burst } from './particles.js';
import { grin } from './face.js';
import { bump } from './activity.js';
import { say, bubbleUntil } from './bubble.js';
import { hideHint } from './hint.js';
import { moodKey } from './mood.js';
import { brief, briefLines, actions, offeredAction, markOffered } from './brief.js';
import { LINES, pick } from '../lib/lines.js';
import { greetingPrefix, nonEmpty, offerLine } from '../lib/brief-lines.js';

const OFFER_AFTER_MS = 3600;
const OFFER_RETRIES = 3;

export function celebrate() {
  kickCelebration();
  burst();
  grin(1300);
  bump();
  const useBrief = brief && moodKey === 'rested' && briefLines.length > 0;
  say(useBrief ? briefLines[0] : pick(LINES.up));
}

export function sayHi() {
  hideHint();
  say(brief ? greetingPrefix(brief.greeting) + (nonEmpty(brief.summary) ? brief.summary : '') : pick(LINES.greet));
  grin();
}

// One unprompted offer of the first action after the greeting, waiting (up to
// three times) for a line that is still up; a poke first makes it unnecessary.
export function offerActionSoon(tries = 0) {
  if (offeredAction || actions.length === 0) return;
  setTimeout(() => {
    if (offeredAction || actions.length === 0) return;
    if (performance.now() < bubbleUntil && tries < OFFER_RETRIES) {
      offerActionSoon(tries + 1);
      return;
    }
    markOffered();
    say(offerLine(actions[0]));
  }, OFFER_AFTER_MS);
}
