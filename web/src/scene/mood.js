// Recovery and mood: the score turned into colour, breathing, face targets and the
// page's small indicators, plus the user's theme, focus, lap pace and presence.

import { S, LS, KEYS } from './state.js';
import { celebrate } from './poke.js';
import { THEMES, themeNameOf, scaleColor, hexOf, stageTint } from '../lib/colors.js';
import {
  moodFor, bandIndex, normalizeRecovery, emoteFor, focusOf, lapPaceOf, clampOpacity, storedOpacityOf,
  START_RECOVERY,
} from '../lib/mood.js';

const START_COLOR = '#7FB79E';

let anchors = THEMES.jade;
let scratch = null;
let highColor = null;

export function initMood() {
  const THREE = window.THREE;
  scratch = new THREE.Color();
  highColor = new THREE.Color();
  S.recovery = START_RECOVERY;
  S.moodKey = 'rested';
  S.breathRate = moodFor(START_RECOVERY).breath;
  S.breathAmp = 0.045;
  S.targetColor = new THREE.Color(START_COLOR);
  S.prevBand = null;
  S.themeName = themeNameOf(LS.get(KEYS.theme));
  setAnchors(S.themeName);
  S.FOCUS = focusOf(LS.get(KEYS.focus));
  S.LAP_PACE = lapPaceOf(LS.get(KEYS.lapPace));
  S.opacityActive = storedOpacityOf(LS.get(KEYS.opacity));
  S.curOpacity = S.opacityActive;
  S.uiOpen = false;
}

function setAnchors(name) {
  anchors = THEMES[name];
  highColor.set(anchors.high);
}

// One shared scratch colour, overwritten by the next call: callers copy it.
export function colorForRec(r) {
  const c = scaleColor(anchors, r);
  return scratch.setRGB(c.r, c.g, c.b);
}

// In "breathe" focus the body holds the theme's high anchor whatever the score.
function retint() {
  S.targetColor.copy(S.FOCUS === 'breathe' ? highColor : colorForRec(S.recovery));
}

export function setRecovery(r, quiet) {
  const v = normalizeRecovery(r, S.recovery);
  S.recovery = v;
  const m = moodFor(v);
  const hex = hexOf(scaleColor(anchors, v));

  S.moodKey = m.key;
  retint();
  S.breathRate = m.breath;
  S.breathAmp = S.RM ? m.amp / 2 : m.amp;
  if (S.face) {
    S.face.sleepyT = m.sleepy;
    S.face.emoteT = emoteFor(v);
  }
  reflect(v, m.key, hex);
  if (!S.PET) document.getElementById('stage').style.background = stageTint(hex);

  const band = bandIndex(v);
  const rose = !quiet && S.prevBand !== null && band > S.prevBand;
  S.prevBand = band;
  if (rose) celebrate();
  LS.set(KEYS.rec, v);
}

// The small indicators show the score colour even in "breathe" focus.
function reflect(v, key, hex) {
  const el = (id) => document.getElementById(id);
  if (el('rec')) el('rec').value = String(v);
  if (el('recVal')) el('recVal').textContent = String(v);
  if (el('recMood')) el('recMood').textContent = key;
  const dot = el('chipDot');
  if (dot) {
    dot.style.background = hex;
    dot.style.boxShadow = '0 0 10px 1px ' + hex;
  }
  el('bubble')?.style.setProperty('--tint', hex);
}

export function applyTheme(name) {
  S.themeName = themeNameOf(name);
  setAnchors(S.themeName);
  LS.set(KEYS.theme, S.themeName);
  retint();
}

export function applyFocus(name) {
  S.FOCUS = focusOf(name);
  LS.set(KEYS.focus, S.FOCUS);
  retint();
}

export function setLapPace(p) {
  S.LAP_PACE = lapPaceOf(p);
  LS.set(KEYS.lapPace, S.LAP_PACE);
}

export function setOpacityActive(v) {
  S.opacityActive = clampOpacity(v);
  LS.set(KEYS.opacity, S.opacityActive);
}
