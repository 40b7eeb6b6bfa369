export const GRIN_MS = 900;

// Every grin starts its own end timer and none is cancelled, so the earliest
// pending timer ends whatever grin is showing then.
export function createGrin(face, startTimer) {
  return function grin(ms) {
    face.happy = 1;
    startTimer(() => {
      face.happy = 0;
    }, ms || GRIN_MS);
  };
}
