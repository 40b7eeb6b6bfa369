// The browser control bar's listeners (a seam until the demo furniture exists)
// and the first-visit hint, which fades by itself after a while.

import { hideHint } from './pointer.js';

const HINT_FADE_AFTER = 9000;

export function installBar() {}

export function armHintFade() {
  setTimeout(hideHint, HINT_FADE_AFTER);
}
