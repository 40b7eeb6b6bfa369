// The page-side model of the pet window: its handle, scale, position, size
// and monitor, and whether it is pinned. Every window mover changes this model
// and then sends it; it is refreshed from the real window only at drag start,
// after resizes and at boot.

import { inShell } from './modes.js';
import { LS, KEYS } from './local-storage.js';

// The bridge's handle of this window; null outside the shell.
export let shellWin = null;
// Physical pixels per CSS pixel, queried once at start (1 until it answers).
export let shellScale = 1;
// Outer position and size in physical pixels, and the monitor's full bounds.
export let winPos = null;
export let winSize = null;
export let monBounds = null;
export let frozen = false;

// The cache starts empty; in the shell the handle is taken at once and the
// scale factor arrives asynchronously (a failed query keeps 1).
export function initWindowCache() {
  frozen = LS.get(KEYS.frozen) === true;
  const bridgeWindow = inShell ? window.__PEMI__?.window : null;
  if (!bridgeWindow || typeof bridgeWindow.getCurrent !== 'function') return;
  shellWin = bridgeWindow.getCurrent();
  if (!shellWin || typeof shellWin.scaleFactor !== 'function') return;
  shellWin.scaleFactor().then(
    (scale) => {
      if (Number.isFinite(scale) && scale > 0) shellScale = scale;
    },
    () => {},
  );
}

export function shellRefresh() {
  return Promise.resolve();
}
