// Recovery and mood: the score turned into a mood band, breathing, face targets
// and a body colour, plus the user's theme, focus, lap pace and presence level,
// each stored the moment it changes.

import { RM } from './modes.js';
import { LS, KEYS } from './local-storage.js';
import { setFaceMood } from './face.js';
import { reflectScore } from './indicators.js';
import { bump } from './activity.js';
import { THEMES, themeNameOf, scaleColor, hexOf, START_COLOR } from '../lib/colors.js';
import {
  moodFor, bandIndex, normalizeRecovery, emoteFor, focusOf, lapPaceOf, clampOpacity, storedOpacityOf,
  START_RECOVERY,
} from '../lib/mood.js';

export let recovery = START_RECOVERY;
export let moodKey = 'rested';
export let breathRate = moodFor(START_RECOVERY).breath;
export let breathAmp = 0.045;
// The colour the orb, its motes and sparkles ease toward.
export let targetColor = null;
export let themeName = 'jade';
export let FOCUS = 'recovery';
export let LAP_PACE = 'minute';
// The user's presence level: the pet's opacity while active.
export let opacityActive = 0.85;
// A panel (chat or settings) is open.
export let uiOpen = false;

let prevBand = null;
let anchors = THEMES.jade;
let scratch = null;
let highColor = null;
// What an upward band crossing does; the reactions are wired in at start.
let celebrateRise = () => {};

export function initMood(THREE) {
  scratch = new THREE.Color();
  highColor = new THREE.Color();
  targetColor = new THREE.Color(START_COLOR);
  themeName = themeNameOf(LS.get(KEYS.theme));
  setAnchors(themeName);
  FOCUS = focusOf(LS.get(KEYS.focus));
  LAP_PACE = lapPaceOf(LS.get(KEYS.lapPace));
  opacityActive = storedOpacityOf(LS.get(KEYS.opacity));
}

export function celebrateRisesWith(reaction) {
  celebrateRise = reaction;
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
  targetColor.copy(FOCUS === 'breathe' ? highColor : colorForRec(recovery));
}

export function setRecovery(r, quiet) {
  const v = normalizeRecovery(r, recovery);
  recovery = v;
  const m = moodFor(v);
  const hex = hexOf(scaleColor(anchors, v));

  moodKey = m.key;
  retint();
  breathRate = m.breath;
  breathAmp = RM ? m.amp / 2 : m.amp;
  setFaceMood(m.sleepy, emoteFor(v));
  reflectScore(v, m.key, hex);

  const band = bandIndex(v);
  const rose = !quiet && prevBand !== null && band > prevBand;
  prevBand = band;
  if (rose) celebrateRise();
  LS.set(KEYS.rec, v);
}

export function applyTheme(name) {
  themeName = themeNameOf(name);
  setAnchors(themeName);
  LS.set(KEYS.theme, themeName);
  retint();
}

export function applyFocus(name) {
  FOCUS = focusOf(name);
  LS.set(KEYS.focus, FOCUS);
  retint();
}

export function setLapPace(p) {
  LAP_PACE = lapPaceOf(p);
  LS.set(KEYS.lapPace, LAP_PACE);
}

export function setOpacityActive(v) {
  opacityActive = clampOpacity(v);
  LS.set(KEYS.opacity, opacityActive);
}

export function setUiOpen(open) {
  uiOpen = Boolean(open);
  if (uiOpen) bump();
}
