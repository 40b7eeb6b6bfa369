// Pointer input on the orb: a tap pokes, a press-and-drag moves the window (shell) or
// the orb inside the canvas (browser), the pointer steers the gaze, and in pet mode the
// wheel sets the score, a right-click refreshes the brief and a double-click pins.

import { S } from './state.js';
import { bump } from './activity.js';
import { setRecovery } from './mood.js';
import { fetchBrief, scheduleFetch } from './brief.js';
import { triggerPoke } from './poke.js';
import {
  moveWinBy, startFling, cancelWindowMotion, toggleFrozen, shellRefresh, applyWinSize, petW,
} from './shell-window.js';
import {
  movedBeyondTap, clampHome, clampGaze, smoothVelocity, wheelRecovery, sizeKeyDelta, PINCH_PER_UNIT,
} from '../lib/pointer-rules.js';

let ndc = null;
let raycaster = null;
let dragPlane = null;
let planeHit = null;
let canvas = null;
let stage = null;

let pressing = false;
let downPt = null;
let movedFar = false;
let lastScreen = null;
let lastMoveT = 0;
let downId = null;
let hintGone = false;

export function installPointer() {
  const THREE = window.THREE;
  ndc = new THREE.Vector2();
  raycaster = new THREE.Raycaster();
  dragPlane = new THREE.Plane(new THREE.Vector3(0, 0, 1), 0);
  planeHit = new THREE.Vector3();
  S.lookTarget ??= new THREE.Vector2();
  S.home ??= new THREE.Vector2();
  S.dragging = false;
  S.winDragging = false;
  S.dragVel = { x: 0, y: 0 };
  canvas = S.canvas;
  stage = document.getElementById('stage');

  window.addEventListener('pointermove', onMove);
  window.addEventListener('pointerup', onUp);
  window.addEventListener('wheel', onWheel, { passive: false });
  window.addEventListener('contextmenu', onContextMenu);
  window.addEventListener('keydown', onKey);
  canvas.addEventListener('pointerdown', onDown);
  canvas.addEventListener('dblclick', onDoubleClick);
}

export function pointerNDC(e) {
  const r = canvas.getBoundingClientRect();
  ndc.x = ((e.clientX - r.left) / r.width) * 2 - 1;
  ndc.y = -((e.clientY - r.top) / r.height) * 2 + 1;
}

// The core sphere alone, with its transform as last rendered, so the hit area breathes,
// squashes and drifts with the orb; the halo and the motes do not count.
export function hitsPemi() {
  raycaster.setFromCamera(ndc, S.camera);
  return raycaster.intersectObject(S.core, false).length > 0;
}

export function setGaze(nx, ny) {
  const g = clampGaze(nx, ny);
  S.lookTarget.set(g.x, g.y);
}

export function hideHint() {
  if (hintGone) return;
  hintGone = true;
  const hint = document.getElementById('hint');
  if (hint) hint.style.opacity = '0';
}

function onMove(e) {
  bump();
  pointerNDC(e);
  setGaze(ndc.x, ndc.y);
  if (pressing && downPt && movedBeyondTap(downPt, e.clientX, e.clientY)) movedFar = true;
  if (S.winDragging && lastScreen) {
    const dx = e.screenX - lastScreen.x;
    const dy = e.screenY - lastScreen.y;
    lastScreen = { x: e.screenX, y: e.screenY };
    moveWinBy(dx, dy);
    const now = performance.now();
    const dtm = Math.max(1, now - lastMoveT);
    lastMoveT = now;
    S.dragVel = smoothVelocity(S.dragVel, dx, dy, dtm);
  }
  if (S.dragging) {
    raycaster.setFromCamera(ndc, S.camera);
    if (raycaster.ray.intersectPlane(dragPlane, planeHit)) {
      const h = clampHome(planeHit.x, planeHit.y);
      S.home.set(h.x, h.y);
    }
  }
}

function onDown(e) {
  pointerNDC(e);
  if (!hitsPemi()) return;
  pressing = true;
  movedFar = false;
  downPt = { x: e.clientX, y: e.clientY };
  if (S.inShell) {
    S.winDragging = true;
    cancelWindowMotion();
    lastScreen = { x: e.screenX, y: e.screenY };
    S.dragVel = { x: 0, y: 0 };
    lastMoveT = performance.now();
    downId = e.pointerId;
    try {
      canvas.setPointerCapture(e.pointerId);
    } catch {
      // the release still arrives inside the window
    }
    shellRefresh();
  } else {
    S.dragging = true;
    stage.classList.add('dragging');
  }
  hideHint();
}

function onUp() {
  if (S.winDragging) {
    S.winDragging = false;
    try {
      canvas.releasePointerCapture(downId);
    } catch {
      // nothing was captured
    }
    downId = null;
    if (movedFar) startFling();
    else triggerPoke();
  } else if (pressing && !movedFar) {
    triggerPoke();
  }
  pressing = false;
  S.dragging = false;
  downPt = null;
  stage.classList.remove('dragging');
}

const insidePanel = (t) => t instanceof Element && t.closest('#teach, #pset') !== null;

function onWheel(e) {
  if (!S.PET || insidePanel(e.target)) return;
  e.preventDefault();
  // A trackpad pinch arrives as a wheel with the control key held.
  if (e.ctrlKey && S.shellWin) {
    applyWinSize(petW() - e.deltaY * PINCH_PER_UNIT);
    return;
  }
  setRecovery(wheelRecovery(S.recovery, e.deltaY));
  scheduleFetch();
}

function onContextMenu(e) {
  if (!S.PET) return;
  e.preventDefault();
  fetchBrief('update');
}

function onDoubleClick(e) {
  if (!S.PET) return;
  e.preventDefault();
  toggleFrozen();
}

function onKey(e) {
  if (!S.PET || !S.inShell || !S.shellWin) return;
  const t = e.target;
  if (t instanceof Element && (t.tagName === 'INPUT' || t.tagName === 'TEXTAREA')) return;
  const delta = sizeKeyDelta(e.key);
  if (delta !== 0) applyWinSize(petW() + delta);
}
