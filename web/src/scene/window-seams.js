// Window choreography the pointer input calls into. Until the window movers and the
// sizing are in place these do nothing, so a press, a throw or a pinch is simply inert.

import { S } from './state.js';

const DEFAULT_PET_W = 360;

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
