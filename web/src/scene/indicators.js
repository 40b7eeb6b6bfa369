// The score as the page's small indicators show it: the browser bar's slider
// and readout, the chip's dot, the speech bubble's tint, the orb's name for a
// screen reader and, in the browser, the stage's glow. They show the score colour even in "breathe" focus; a
// missing element is skipped.

import { PET } from './modes.js';
import { stageTint } from '../lib/colors.js';
import { orbName } from '../lib/orb-name.js';

const el = (id) => document.getElementById(id);

export function reflectScore(value, moodKey, hex) {
  if (el('rec')) el('rec').value = String(value);
  if (el('recVal')) el('recVal').textContent = String(value);
  if (el('recMood')) el('recMood').textContent = moodKey;
  const dot = el('chipDot');
  if (dot) {
    dot.style.background = hex;
    dot.style.boxShadow = '0 0 10px 1px ' + hex;
  }
  el('bubble')?.style.setProperty('--tint', hex);
  el('scene')?.setAttribute('aria-label', orbName(moodKey, value));
  if (!PET) el('stage').style.background = stageTint(hex);
}
