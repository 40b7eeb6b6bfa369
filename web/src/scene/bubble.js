// The speech bubble: one line at a time, placed every rendered frame above the orb and
// kept on the visible part of the window.

import { S } from './state.js';
import { R } from './body.js';
import { bubbleDuration, visibleRect, bubblePosition } from '../lib/bubble-layout.js';

let el = null;
let txt = null;
let centre = null;
let topPt = null;

export function initBubble() {
  el = document.getElementById('bubble');
  txt = el.querySelector('.txt');
  centre = new window.THREE.Vector3();
  topPt = new window.THREE.Vector3();
  S.bubbleUntil = 0;
}

// A new line replaces the current one and restarts its time; there is no queue.
export function say(text) {
  if (!text) return;
  txt.textContent = String(text);
  el.classList.add('show');
  S.bubbleUntil = performance.now() + bubbleDuration(String(text));
}

export function bubbleShown() {
  return el.classList.contains('show');
}

// Called by the frame loop on every rendered frame.
export function updateBubble(now, breath) {
  if (!bubbleShown()) return;
  placeBubble(breath);
  if (now > S.bubbleUntil) el.classList.remove('show');
}

export function placeBubble(breath) {
  const iw = window.innerWidth;
  const ih = window.innerHeight;
  centre.copy(S.pet.position).project(S.camera);
  topPt.copy(S.pet.position);
  topPt.y += R * breath;
  topPt.project(S.camera);
  const cx = ((centre.x + 1) / 2) * iw;
  const orbTop = ((1 - topPt.y) / 2) * ih;
  const orbCy = ((1 - centre.y) / 2) * ih;
  const orbBot = orbCy + (orbCy - orbTop);
  const { left, top } = bubblePosition({
    cx, orbTop, orbBot, bw: el.offsetWidth, bh: el.offsetHeight, rect: visibleRect(iw, ih, shellView()),
  });
  el.style.left = left + 'px';
  el.style.top = top + 'px';
}

// The window's place on its monitor, once the window cache knows it.
function shellView() {
  if (!S.shellWin || !S.winPos || !S.monBounds || !S.shellScale) return null;
  const m = S.monBounds;
  return { win: S.winPos, mon: { x: m.x, y: m.y, w: m.w, h: m.h }, scale: S.shellScale };
}
