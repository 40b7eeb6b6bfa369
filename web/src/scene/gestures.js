// Hand gestures coming in through window.Pemi.onGesture.

import { say } from './bubble.js';
import { grin } from './face.js';
import { celebrate, sayHi } from './reactions.js';
import { pauseNudges } from './nudge-gate.js';
import { PEACE_LINE, PEACE_PAUSE_MIN, gestureReaction } from '../lib/gesture-rules.js';

const GESTURE_REACTIONS = {
  sayHi,
  celebrate,
  pause() {
    pauseNudges(PEACE_PAUSE_MIN);
    say(PEACE_LINE);
    grin();
  },
};

export function onGesture(name) {
  const reaction = gestureReaction(name);
  if (reaction) GESTURE_REACTIONS[reaction]();
}
