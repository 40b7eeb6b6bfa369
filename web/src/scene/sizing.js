// The pet window's size: aspect-locked between 96 and 640 logical pixels wide,
// remembered across starts; the start placement tucked bottom-right; and the
// swap to a readable chat size while the chat is open. Each is one resize,
// never a per-frame animation.

import { PET } from './modes.js';
import { LS, KEYS } from './local-storage.js';
import { shellWin, shellScale, winPos, winSize, monBounds, shellRefresh, moveWinTo } from './window-cache.js';
import { petWidth, petHeight, storedPetWidth, PET_DEFAULT_W, CHAT_W, CHAT_H } from '../lib/pet-size.js';
import { cornerTarget, chatOnMonitor } from '../lib/window-geometry.js';

const CLOSE_TUCK_MS = 70;

// The pet window's width in logical pixels.
export let petW = PET_DEFAULT_W;
// The pet width to return to when the chat closes; null while it is closed.
export let chatWinPrevW = null;

export function readStoredSize() {
  petW = storedPetWidth(LS.get(KEYS.size));
}

// Sets the window's size in logical pixels, then refreshes the window model.
// A failed resize is ignored and leaves the model as it was.
function resizeWindow(w, h) {
  if (!shellWin) return Promise.resolve();
  return shellWin.setSize(w, h).then(shellRefresh, () => {});
}

export function applyWinSize(w) {
  petW = petWidth(w);
  LS.set(KEYS.size, petW);
  return resizeWindow(petW, petHeight(petW));
}

// The orb's centre 44 CSS pixels in from the monitor's right and bottom edges.
export function petDockCorner() {
  if (!winPos || !monBounds) return;
  const to = cornerTarget(winSize, monBounds, shellScale);
  moveWinTo(to.x, to.y);
}

export function petChatWindow(open) {
  if (!PET || !shellWin) return;
  if (open) {
    chatWinPrevW = petW;
    resizeWindow(CHAT_W, CHAT_H).then(keepChatOnMonitor);
    return;
  }
  const w = chatWinPrevW ?? petW;
  chatWinPrevW = null;
  // The tuck needs the restored size in the model: it waits for the resize's
  // refresh as well as the 70 ms, so a slow answer cannot leave it misplaced.
  const restored = applyWinSize(w);
  const waited = new Promise((resolve) => setTimeout(resolve, CLOSE_TUCK_MS));
  Promise.all([restored, waited]).then(petDockCorner);
}

function keepChatOnMonitor() {
  if (!winPos || !monBounds) return;
  const to = chatOnMonitor(winPos, winSize, monBounds, shellScale);
  moveWinTo(to.x, to.y);
}

// Replaces the shell's own start placement: the stored size, tucked
// bottom-right, pinned or not. The boot does not wait for it.
export function placeWindowAtBoot() {
  resizeWindow(petW, petHeight(petW)).then(petDockCorner);
}

// The command line's reset: the default size, tucked bottom-right. The chat's
// remembered width is forgotten, so the chat closing (it folds away on the same
// reset) cannot bring the old size back.
export function resetWinSize() {
  chatWinPrevW = null;
  return applyWinSize(PET_DEFAULT_W).then(petDockCorner);
}

// Back to where a lost window belongs: on a present monitor, bottom-right, at
// the chat size while the chat is open.
export function bringBack() {
  if (chatWinPrevW === null) petDockCorner();
  else keepChatOnMonitor();
}
