// The speech bubble: one line at a time, placed every rendered frame above the
// orb and kept on the visible part of the window, no wider than that part.

import { pet, R } from './body.js';
import { camera } from './renderer.js';
import { shellWin, winPos, monBounds, shellScale } from './window-cache.js';
import { outOfSight } from './desktop-state.js';
import { announce } from './announcer.js';
import { bubbleDuration, visibleRect, bubbleMaxWidth, bubblePosition } from '../lib/bubble-layout.js';

// When the current line's time is over, on the page's monotonic clock. The
// class `show` on the element tells whether a line is up.
export let bubbleUntil = 0;
// Where the bubble was last placed, in CSS pixels of the window.
export const bubbleBox = { x: 0, y: 0, w: 0, h: 0 };

let el = null;
let txt = null;
// The stylesheet's maximum width, and the one last set on the element.
let cssMaxW = Infinity;
let maxW = null;
let centre = null;
let topPt = null;

export function initBubble(THREE) {
  el = document.getElementById('bubble');
  txt = el.querySelector('.txt');
  cssMaxW = parseFloat(getComputedStyle(el).maxWidth) || Infinity;
  centre = new THREE.Vector3();
  topPt = new THREE.Vector3();
}

// A new line replaces the current one and restarts its time; there is no queue.
// A line said while the window is out of sight is dropped: nobody would see it.
export function say(text) {
  if (!text || outOfSight) return;
  txt.textContent = String(text);
  el.classList.add('show');
  bubbleUntil = performance.now() + bubbleDuration(String(text));
  announce(text);
}

export function bubbleShown() {
  return el.classList.contains('show');
}

// Called by the frame loop on every rendered frame.
export function updateBubble(now, breath) {
  if (!bubbleShown()) return;
  placeBubble(breath);
  if (now > bubbleUntil) el.classList.remove('show');
}

export function placeBubble(breath) {
  const iw = window.innerWidth;
  const ih = window.innerHeight;
  centre.copy(pet.position).project(camera);
  topPt.copy(pet.position);
  topPt.y += R * breath;
  topPt.project(camera);
  const cx = ((centre.x + 1) / 2) * iw;
  const orbTop = ((1 - topPt.y) / 2) * ih;
  const orbCy = ((1 - centre.y) / 2) * ih;
  const orbBot = orbCy + (orbCy - orbTop);
  const rect = visibleRect(iw, ih, shellView());
  const fit = bubbleMaxWidth(rect, cssMaxW);
  if (fit !== maxW) {
    maxW = fit;
    el.style.maxWidth = fit + 'px';
  }
  const bw = el.offsetWidth;
  const bh = el.offsetHeight;
  const { left, top } = bubblePosition({ cx, orbTop, orbBot, bw, bh, rect });
  el.style.left = left + 'px';
  el.style.top = top + 'px';
  bubbleBox.x = left;
  bubbleBox.y = top;
  bubbleBox.w = bw;
  bubbleBox.h = bh;
}

// The window's place on its monitor, once the window cache knows it.
function shellView() {
  if (!shellWin || !winPos || !monBounds || !shellScale) return null;
  const m = monBounds;
  return { win: winPos, mon: { x: m.x, y: m.y, w: m.w, h: m.h }, scale: shellScale };
}
