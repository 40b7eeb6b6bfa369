// Every line Pemi says, told once and politely to a screen reader without
// moving the focus. While the chat is open its feed speaks for itself (a
// polite live region), so the announcer keeps quiet then and nothing is heard
// twice. In the browser the line goes to the visually hidden live region
// #announce. In the desktop shell it goes to the shell instead, which shows it
// to assistive technology as a notification: screen readers leave a live
// region unspoken in a window that is not active, and a companion's seldom is.

import { shellWin } from './window-cache.js';

let region = null;

export function announce(text) {
  region ??= document.getElementById('announce');
  if (!region || chatSpeaks()) return;
  const line = String(text);
  if (shellWin && typeof shellWin.announce === 'function') {
    Promise.resolve(shellWin.announce(line)).catch(() => {});
    return;
  }
  // Replaced, not edited: a line said twice is told twice.
  region.replaceChildren(document.createTextNode(line));
}

function chatSpeaks() {
  const chat = document.getElementById('teach');
  return Boolean(chat) && !chat.classList.contains('closed');
}
