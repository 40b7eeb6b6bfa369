// Pointer input on the orb: a tap pokes, a press-and-drag moves the window (shell) or
// the orb inside the canvas (browser), the pointer steers the gaze, and in pet mode the
// wheel sets the score, a right-click refreshes the brief and a double-click pins.

import { PET, inShell } from './modes.js';
import { canvas, camera } from './renderer.js';
import { setGaze } from './gaze.js';
import { dragging, winDragging, setDragging, setWinDragging } from './drag.js';
import { core } from './body.js';
import { bump } from './activity.js';
import { recovery, setRecovery } from './mood.js';
import { fetchBrief, scheduleFetch } from './brief.js';
import { triggerPoke } from './poke.js';
import { hideHint } from './hint.js';
import { shellWin, shellRefresh } from './window-cache.js';
import { moveWinBy, startFling, dockSnap, cancelWindowMotion } from './window-motion.js';
import { toggleFrozen } from './pin.js';
import { petW, applyWinSize } from './sizing.js';
import {
  movedBeyondTap, tapPoint, clampHome, wheelRecovery, sizeKeyDelta, PINCH_PER_UNIT,
} from '../lib/pointer-rules.js';
import { pressTrack, trackMove, releaseVelocity } from '../lib/release-velocity.js';

// The orb's rest point in the scene plane, moved only by the in-canvas drag.
export let home = null;

let ndc = null;
let raycaster = null;
let dragPlane = null;
let planeHit = null;
let stage = null;

let pressing = false;
let downPt = null;
let movedFar = false;
let lastScreen = null;
// The window drag's recent pointer positions on the screen, for the throw.
let track = [];
let downId = null;

export function initPointer(THREE) {
  ndc = new THREE.Vector2();
  raycaster = new THREE.Raycaster();
  dragPlane = new THREE.Plane(new THREE.Vector3(0, 0, 1), 0);
  planeHit = new THREE.Vector3();
  home = new THREE.Vector2();
  stage = document.getElementById('stage');
}

export function installPointerListeners() {
  window.addEventListener('pointermove', onMove);
  window.addEventListener('pointerup', onUp);
  window.addEventListener('pointercancel', onCancel);
  window.addEventListener('wheel', onWheel, { passive: false });
  window.addEventListener('contextmenu', onContextMenu);
  window.addEventListener('keydown', onKey);
  canvas.addEventListener('pointerdown', onDown);
  canvas.addEventListener('dblclick', onDoubleClick);
  canvas.addEventListener('lostpointercapture', onCancel);
}

export function pointerNDC(e) {
  const r = canvas.getBoundingClientRect();
  ndc.x = ((e.clientX - r.left) / r.width) * 2 - 1;
  ndc.y = -((e.clientY - r.top) / r.height) * 2 + 1;
}

// The core sphere alone, with its transform as last rendered, so the hit area breathes,
// squashes and drifts with the orb; the halo and the motes do not count.
export function hitsPemi() {
  raycaster.setFromCamera(ndc, camera);
  return raycaster.intersectObject(core, false).length > 0;
}

// When the pointer moved, not when the page got round to it: a busy page
// handles queued moves back to back, and their handling times would make a
// slow drag look like a throw.
function eventTime(e) {
  return Number.isFinite(e.timeStamp) && e.timeStamp > 0 ? e.timeStamp : performance.now();
}

function onMove(e) {
  bump();
  pointerNDC(e);
  setGaze(ndc.x, ndc.y);
  if (pressing && downPt) {
    const at = tapPoint(e, inShell);
    if (movedBeyondTap(downPt, at.x, at.y)) movedFar = true;
  }
  if (winDragging && lastScreen) {
    const dx = e.screenX - lastScreen.x;
    const dy = e.screenY - lastScreen.y;
    lastScreen = { x: e.screenX, y: e.screenY };
    moveWinBy(dx, dy);
    track = trackMove(track, eventTime(e), e.screenX, e.screenY);
  }
  if (dragging) {
    raycaster.setFromCamera(ndc, camera);
    if (raycaster.ray.intersectPlane(dragPlane, planeHit)) {
      const h = clampHome(planeHit.x, planeHit.y);
      home.set(h.x, h.y);
    }
  }
}

function onDown(e) {
  pointerNDC(e);
  if (!hitsPemi()) return;
  pressing = true;
  movedFar = false;
  downPt = tapPoint(e, inShell);
  if (inShell) {
    setWinDragging(true);
    cancelWindowMotion();
    lastScreen = { x: e.screenX, y: e.screenY };
    track = pressTrack(eventTime(e), e.screenX, e.screenY);
    downId = e.pointerId;
    try {
      canvas.setPointerCapture(e.pointerId);
    } catch {
      // the release still arrives inside the window
    }
    shellRefresh();
  } else {
    setDragging(true);
    stage.classList.add('dragging');
  }
  hideHint();
}

function onUp(e) {
  if (winDragging) {
    endWindowDrag();
    if (movedFar) startFling(releaseVelocity(track, eventTime(e)));
    else triggerPoke();
  } else if (pressing && !movedFar) {
    triggerPoke();
  }
  endPress();
}

// The press was taken away (a window manager's grab, a touch gesture, a
// locked screen): no poke and no throw; a window that was carried eases into
// its tuck as after a gentle release. After a release the capture is already
// gone and there is nothing left to end.
function onCancel() {
  if (winDragging) {
    endWindowDrag();
    if (movedFar) dockSnap();
  }
  endPress();
}

function endWindowDrag() {
  setWinDragging(false);
  try {
    canvas.releasePointerCapture(downId);
  } catch {
    // nothing was captured
  }
  downId = null;
}

function endPress() {
  pressing = false;
  setDragging(false);
  downPt = null;
  stage.classList.remove('dragging');
}

const insidePanel = (t) => t instanceof Element && t.closest('#teach, #pset') !== null;

function onWheel(e) {
  if (!PET || insidePanel(e.target)) return;
  e.preventDefault();
  // A trackpad pinch arrives as a wheel with the control key held.
  if (e.ctrlKey && shellWin) {
    applyWinSize(petW - e.deltaY * PINCH_PER_UNIT);
    return;
  }
  setRecovery(wheelRecovery(recovery, e.deltaY));
  scheduleFetch();
}

function onContextMenu(e) {
  if (!PET) return;
  e.preventDefault();
  fetchBrief('update');
}

function onDoubleClick(e) {
  if (!PET) return;
  e.preventDefault();
  toggleFrozen();
}

function onKey(e) {
  if (!PET || !inShell || !shellWin) return;
  const t = e.target;
  if (t instanceof Element && (t.tagName === 'INPUT' || t.tagName === 'TEXTAREA')) return;
  const delta = sizeKeyDelta(e.key);
  if (delta !== 0) applyWinSize(petW + delta);
}
