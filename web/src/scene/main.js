// The scene script: runs once at load, after three.min.js, and builds
// everything in a fixed order. The panels script runs after it and reaches
// the scene only through window.Pemi, which is published last.

import { markPetMode, inShell } from './modes.js';
import { LS, KEYS } from './local-storage.js';
import { buildRenderer, resize } from './renderer.js';
import { buildBody } from './body.js';
import { readStoredSkin, applySkin, skinName } from './skins.js';
import { buildFace, seedBlink } from './face.js';
import { buildParticles } from './particles.js';
import { initMood, celebrateRisesWith, setRecovery, applyTheme, applyFocus, themeName, FOCUS } from './mood.js';
import { initPresence } from './presence.js';
import { initBubble } from './bubble.js';
import { initBrief, fetchBrief } from './brief.js';
import { queueGreetCelebration, greetWithBrief, armGreetFallback } from './greeting.js';
import { celebrate } from './reactions.js';
import { scheduleReminder } from './reminders.js';
import { initWindowCache } from './window-cache.js';
import { readStoredSize, placeWindowAtBoot } from './sizing.js';
import { showPin } from './pin.js';
import { installWindowEvents } from './window-events.js';
import { installDesktopState } from './desktop-state.js';
import { initPointer, installPointerListeners } from './pointer.js';
import { installOrbKeys } from './orb-keys.js';
import { initGaze } from './gaze.js';
import { armHintFade } from './hint.js';
import { installBarListeners } from './bar.js';
import { installActivityListeners } from './activity.js';
import { startLoop } from './loop.js';
import { createPublicApi } from './public-api.js';
import { publishDebugView } from './debug-view.js';
import { startRecovery, jumpCelebrates } from '../lib/mood.js';

function start() {
  const THREE = window.THREE;
  if (!THREE) {
    showFallback();
    return;
  }

  markPetMode();
  initBrief();

  if (!buildScene(THREE)) return;

  initMood(THREE);
  initPresence();
  celebrateRisesWith(celebrate);
  initBubble(THREE);

  initWindowCache();
  showPin();
  readStoredSize();

  initGaze(THREE);
  initPointer(THREE);
  installPointerListeners();
  installOrbKeys();
  installWindowEvents();
  installDesktopState();
  installBarListeners();
  armHintFade();

  window.addEventListener('resize', resize);
  resize();
  installActivityListeners();
  seedBlink();

  boot();

  if (__PEMI_DEBUG_HOOKS__) publishDebugView();
  window.Pemi = createPublicApi();
}

// Without Three.js there is no orb: show the static stand-in and touch
// nothing else — no pet classes, no storage, no public object.
function showFallback() {
  document.getElementById('fallback').classList.add('on');
}

// Returns false when the renderer cannot be created (no WebGL).
function buildScene(THREE) {
  if (!buildRenderer(THREE)) return false;
  buildBody(THREE);
  readStoredSkin();
  buildFace(THREE);
  buildParticles(THREE);
  return true;
}

function boot() {
  const startRec = startRecovery(LS.get(KEYS.rec));
  queueGreetCelebration(jumpCelebrates(startRec, LS.get(KEYS.prevRec)));
  LS.set(KEYS.prevRec, startRec);

  setRecovery(startRec, true);
  applySkin(skinName);
  applyTheme(themeName);
  applyFocus(FOCUS);

  if (inShell) placeWindowAtBoot();

  startLoop();
  fetchBrief().then(greetWithBrief);
  armGreetFallback();
  scheduleReminder();
}

start();
