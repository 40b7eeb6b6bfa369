// What each hand gesture coming in through window.Pemi sets off.

export const PEACE_PAUSE_MIN = 120;
export const PEACE_LINE = 'Nudges paused — I\'ll stay quiet a bit.';

// Any other name sets off nothing.
const GESTURES = new Map([
  ['wave', 'sayHi'],
  ['thumbsup', 'celebrate'],
  ['peace', 'pause'],
]);

export const GESTURE_NAMES = [...GESTURES.keys()];

export function gestureReaction(name) {
  return GESTURES.get(name) ?? null;
}
