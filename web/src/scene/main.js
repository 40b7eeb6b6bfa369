// The scene script: runs once at load, after three.min.js, and builds
// everything in a fixed order. The panels script runs after it and reaches
// the scene only through window.Pemi, which is published last.
/* global __PEMI_DEBUG_HOOKS__ */

import { S, LS, KEYS } from './state.js';
import { SERVICE_ORIGIN } from './config.js';
import { computeModes } from '../lib/modes.js';
import { serviceEndpoint } from '../lib/endpoint.js';
import { startRecovery, jumpCelebrates } from '../lib/launch.js';

import { buildRenderer } from './renderer.js';
import { buildBody } from './body.js';
import { initSkins, applySkin } from './skins.js';
import { buildFace } from './face.js';
import { buildParticles } from './particles.js';
import { initMood, setRecovery, applyTheme, applyFocus } from './mood.js';
import { initBubble } from './bubble.js';
import { initBrief, fetchBrief, armGreetFallback } from './brief.js';
import { initFeed, scheduleReminder, createPublicApi } from './feed.js';
import { initWindowState } from './shell-window.js';
import { initPatrol } from './patrol.js';
import { initSizing, placeWindowAtBoot } from './sizing.js';
import { installPointer } from './pointer.js';
import { installBar, armHintFade } from './bar.js';
import { installResize, installActivity, startLoop } from './loop.js';

const BRIEF_PATH = '/api/ask-pemi';

function start() {
  const THREE = window.THREE;
  if (!THREE) {
    showFallback();
    return;
  }

  applyModes();

  S.API = serviceEndpoint(BRIEF_PATH, window.location, SERVICE_ORIGIN);
  S.WEARABLE = 'whoop';
  S.wearableSource = null;

  if (!buildScene(THREE)) return;

  initMood();
  initBubble();
  initBrief();
  initFeed();

  initWindowState();
  initPatrol();
  initSizing();

  installPointer();
  installBar();
  armHintFade();

  installResize();
  installActivity();

  boot();

  if (__PEMI_DEBUG_HOOKS__) publishDebugHook();
  window.Pemi = createPublicApi();
}

// Without Three.js there is no orb: show the static stand-in and touch
// nothing else — no pet classes, no storage, no public object.
function showFallback() {
  document.getElementById('fallback').classList.add('on');
}

function applyModes() {
  const modes = computeModes({
    globals: window,
    search: window.location.search,
    reducedMotion: window.matchMedia('(prefers-reduced-motion: reduce)').matches,
  });
  Object.assign(S, modes);
  if (S.PET) {
    document.documentElement.classList.add('pet');
    document.body.classList.add('pet');
  }
}

// Returns false when the renderer cannot be created (no WebGL).
function buildScene(THREE) {
  if (!buildRenderer(THREE)) return false;
  buildBody(THREE);
  initSkins();
  buildFace(THREE);
  buildParticles(THREE);
  return true;
}

function boot() {
  const startRec = startRecovery(LS.get(KEYS.rec));
  S.celebrateOnGreet = jumpCelebrates(startRec, LS.get(KEYS.prevRec));
  LS.set(KEYS.prevRec, startRec);

  setRecovery(startRec, true);
  applySkin(S.skinName);
  applyTheme(S.themeName);
  applyFocus(S.FOCUS);

  if (S.inShell) placeWindowAtBoot();

  startLoop();
  fetchBrief('load');
  armGreetFallback();
  scheduleReminder();
}

// Test builds only (build flag --debug-hooks, which defines
// __PEMI_DEBUG_HOOKS__; normal builds drop this function): lets the browser
// tests read the shared state. Nothing in the page reads it.
function publishDebugHook() {
  Object.defineProperty(window, '__PEMI_DEBUG__', { value: Object.freeze({ S }) });
}

start();
