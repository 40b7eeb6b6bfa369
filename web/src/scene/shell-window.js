// The page-side model of the pet window and the window choreography the pointer
// input calls into. Until the window movers and the sizing are in place the movers
// do nothing, so a press, a throw or a pinch is simply inert.

import { S, LS, KEYS } from './state.js';

const DEFAULT_PET_W = 360;

// The window cache starts empty; in the shell the handle is taken at once and the
// scale factor arrives asynchronously (1 until then, a failed query keeps it).
export function initWindowState() {
  S.frozen = LS.get(KEYS.frozen) === true;
  S.shellWin = null;
  S.shellScale = 1;
  S.winPos = null;
  S.winSize = null;
  S.monBounds = null;
  const bridgeWindow = S.inShell ? window.__PEMI__?.window : null;
  if (!bridgeWindow || typeof bridgeWindow.getCurrent !== 'function') return;
  S.shellWin = bridgeWindow.getCurrent();
  if (!S.shellWin || typeof S.shellWin.scaleFactor !== 'function') return;
  S.shellWin.scaleFactor().then(
    (scale) => {
      if (Number.isFinite(scale) && scale > 0) S.shellScale = scale;
    },
    () => {},
  );
}

export function moveWinBy(dxCss, dyCss) {}

export function startFling() {}

// A new press stops a running throw or tuck before the window follows the pointer.
export function cancelWindowMotion() {}

export function toggleFrozen() {}

export function shellRefresh() {
  return Promise.resolve();
}

export function applyWinSize(w) {}

export function petW() {
  return S.petW ?? DEFAULT_PET_W;
}
