// The page-side model of the pet window: its handle, scale, position, size
// and monitor, and whether it is pinned. Every window mover changes the model
// here and sends it; the model is refreshed from the real window only at drag
// start, after resizes and at boot, never per frame.

import { inShell } from './modes.js';
import { LS, KEYS } from './local-storage.js';

// The bridge's handle of this window; null outside the shell.
export let shellWin = null;
// Physical pixels per CSS pixel, queried once at start (1 until it answers).
export let shellScale = 1;
// Outer position {x, y} (fractional, so slow easing accumulates), outer size
// {w, h} and the monitor's full bounds {x, y, w, h}, all in physical pixels.
export let winPos = null;
export let winSize = null;
export let monBounds = null;
// The sum of every move the page has made, so a refresh can tell which of
// them its answer could not have seen.
const movedBy = { x: 0, y: 0 };
// Every monitor of the desktop, when the shell can tell.
export let monitors = [];
// Pinned in place.
export let frozen = false;

const isNumber = (v) => typeof v === 'number' && Number.isFinite(v);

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
      if (isNumber(scale) && scale > 0) shellScale = scale;
    },
    () => {},
  );
}

// Position, size and monitor are asked together; only a full answer is
// taken, so a failed query keeps the old model. The answer describes the
// window when it was asked: moves the model made while the answer was on its
// way (a drag that started with this refresh) are kept on top of it.
export function shellRefresh() {
  if (!shellWin) return Promise.resolve();
  const askedAt = { x: movedBy.x, y: movedBy.y };
  const all = typeof shellWin.availableMonitors === 'function' ? shellWin.availableMonitors().catch(() => null) : null;
  return Promise.all([shellWin.outerPosition(), shellWin.outerSize(), shellWin.currentMonitor(), all]).then(
    ([pos, size, monitor, list]) => {
      if (!isNumber(pos?.x) || !isNumber(pos?.y) || !isNumber(size?.width) || !isNumber(size?.height)) return;
      // Only the page's own moves count: another refresh that landed meanwhile
      // corrected the model, and counting its jump too would add it twice.
      const moved = { x: movedBy.x - askedAt.x, y: movedBy.y - askedAt.y };
      winPos = { x: pos.x + moved.x, y: pos.y + moved.y };
      winSize = { w: size.width, h: size.height };
      const current = boundsOf(monitor);
      if (current) monBounds = current;
      if (Array.isArray(list)) monitors = list.map(boundsOf).filter(Boolean);
    },
    () => {},
  );
}

function boundsOf(m) {
  if (!m || !isNumber(m.position?.x) || !isNumber(m.position?.y) || !isNumber(m.size?.width) || !isNumber(m.size?.height)) {
    return null;
  }
  return { x: m.position.x, y: m.position.y, w: m.size.width, h: m.size.height };
}

// A drag carried the window onto another monitor: tucks, throws, the stroll
// and the chat size follow that monitor's edges from now on.
export function useMonitor(bounds) {
  monBounds = bounds;
}

// Sends the model's position, each coordinate to the nearest integer.
export function setWin() {
  if (!shellWin || !winPos) return;
  shellWin.setPosition(Math.round(winPos.x), Math.round(winPos.y)).catch(() => {});
}

export function moveWinTo(x, y) {
  if (!winPos) return;
  movedBy.x += x - winPos.x;
  movedBy.y += y - winPos.y;
  winPos.x = x;
  winPos.y = y;
  setWin();
}

export function storeFrozen(on) {
  frozen = Boolean(on);
  LS.set(KEYS.frozen, frozen);
}
