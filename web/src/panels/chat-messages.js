// The chat's messages: bubbles of plain text, source tags, screenshot
// previews, and the list rebuilt from the stored history.

import { SEED } from '../lib/chat-texts.js';
import { RM } from './modes.js';

let listEl = null;
// A new bubble arrives with its motion, except under reduced motion.
const arrive = !RM;

export function initMessages() {
  listEl = document.getElementById('tfeed');
}

export function tbubble(role, text, cls) {
  const bubble = document.createElement('div');
  bubble.classList.add('tmsg', role);
  if (arrive) bubble.classList.add('tarrive');
  if (cls) bubble.classList.add(cls);
  bubble.textContent = text;
  listEl.appendChild(bubble);
  listEl.scrollTop = listEl.scrollHeight;
  return bubble;
}

export function addSrc(bubble, label) {
  if (!bubble || !label) return;
  const tag = document.createElement('span');
  tag.className = 't-src';
  tag.textContent = label;
  bubble.appendChild(tag);
}

// The image is shown from its data URL, which the page's policy admits.
export function addPreview(bubble, dataUrl) {
  const img = document.createElement('img');
  img.alt = 'your screenshot';
  img.src = dataUrl;
  bubble.prepend(img);
  img.addEventListener('load', () => {
    listEl.scrollTop = listEl.scrollHeight;
  }, { once: true });
}

// Restored entries carry no tag and no variant; a screenshot shows its placeholder.
export function render(history) {
  listEl.replaceChildren();
  tbubble('bot', SEED);
  for (const entry of history) {
    const content = entry?.content;
    tbubble(entry?.role === 'user' ? 'user' : 'bot', content == null ? '' : String(content));
  }
}
