// The browser page's status chip: which wearable Pemi reads, and where the
// last read came from. The chip is hidden in pet mode.

import { sourceBadge, deviceShownName } from '../lib/brief-lines.js';

export function setSrc(source) {
  const el = document.getElementById('chipSrc');
  if (!el) return;
  const badge = sourceBadge(source);
  el.textContent = badge.text;
  el.className = badge.live ? 'src on live' : 'src on';
}

// The shown name goes in as plain text, never as markup.
export function setDevice(name) {
  const el = document.getElementById('chipLabel');
  if (!el) return;
  const shown = deviceShownName(name);
  const bold = document.createElement('b');
  bold.textContent = 'Pemi';
  el.replaceChildren(bold, document.createTextNode(shown ? ' · reading your ' + shown : ' · companion'));
}
