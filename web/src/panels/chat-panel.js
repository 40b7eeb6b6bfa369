// The chat panel's opening and closing: the panel and its launcher tab, the
// stored open state in the browser, the window's click-through and the
// chat-size window (Pemi.petChatWindow) in the pet, the feed drawn from the
// history at the first opening, and the auto-hide countdown, which every
// sign of use restarts.

import { KEYS } from '../lib/storage.js';
import { PET } from './modes.js';
import { save } from './store.js';
import { setPanelOpen } from './panel-open.js';
import { chat } from './chat-state.js';
import * as feed from './chat-feed.js';
import { focusInput } from './chat-composer.js';
import { scheduleChatAutoHide } from './chat-auto-hide.js';

const FOCUS_DELAY_MS = 60;

let panel = null;
let tab = null;
// Whether the feed shows the stored history yet.
let seeded = false;

export function initChatPanel() {
  panel = document.getElementById('teach');
  tab = document.getElementById('teachTab');
}

export function isOpen() {
  return !panel.classList.contains('closed');
}

export function setOpen(open) {
  panel.classList.toggle('closed', !open);
  tab.classList.toggle('on', !open);
  if (!PET) {
    save(KEYS.teachOpen, open ? 1 : 0);
  } else {
    setPanelOpen('chat', open);
    const pemi = window.Pemi;
    if (pemi && typeof pemi.petChatWindow === 'function') pemi.petChatWindow(open);
  }
  if (open && !seeded) {
    seeded = true;
    feed.render(chat);
  }
  if (open) setTimeout(focusInput, FOCUS_DELAY_MS);
  scheduleChatAutoHide(open);
}

export function stillThere() {
  if (PET && isOpen()) scheduleChatAutoHide(true);
}

export function installChatPanelListeners() {
  panel.addEventListener('pointerdown', stillThere);
  // A right-click in the panel opens the field's own menu (paste) instead of
  // reaching the orb's right-click, which refreshes the brief.
  panel.addEventListener('contextmenu', (e) => e.stopPropagation());
  document.getElementById('teachMin').addEventListener('click', () => setOpen(false));
  tab.addEventListener('click', () => setOpen(true));
  // The command line's reset puts the pet back as it starts: the chat folds away.
  window.addEventListener('pemi:reset', () => {
    if (PET && isOpen()) setOpen(false);
  });
}
