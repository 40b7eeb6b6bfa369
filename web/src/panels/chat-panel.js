// The chat panel's opening and closing: the panel and its launcher tab, the
// stored open state in the browser, the window's click-through and the
// chat-size window (Pemi.petChatWindow) in the pet, the messages drawn from the
// history at the first opening, and the auto-hide countdown, which every
// sign of use restarts. A closed panel is out of reach of the pointer, the
// keyboard and assistive technology; Escape inside it closes it, and the
// focus goes back to what opened it. The shell's `pemi:chat` (the user asked
// for the chat from the desktop) opens it with its field focused.

import { KEYS } from '../lib/storage.js';
import { PET } from './modes.js';
import { save } from './store.js';
import { setPanelOpen } from './panel-open.js';
import { chat } from './chat-state.js';
import * as messages from './chat-messages.js';
import { focusInput } from './chat-composer.js';
import { scheduleChatAutoHide } from './chat-auto-hide.js';
import { focusOutside, focusHeldIn, giveFocusBack } from './focus-return.js';

const FOCUS_DELAY_MS = 60;

let panel = null;
let tab = null;
// Whether the messages show the stored history yet.
let seeded = false;
// What held the focus when the panel opened.
let opener = null;

export function initChatPanel() {
  panel = document.getElementById('teach');
  tab = document.getElementById('teachTab');
}

export function isOpen() {
  return !panel.classList.contains('closed');
}

export function setOpen(open) {
  const hadFocus = focusHeldIn(panel);
  if (open && !isOpen()) opener = focusOutside(panel);
  panel.classList.toggle('closed', !open);
  panel.inert = !open;
  panel.setAttribute('aria-hidden', String(!open));
  tab.classList.toggle('on', !open);
  if (!open && hadFocus) giveFocusBack(opener);
  if (!PET) {
    save(KEYS.teachOpen, open ? 1 : 0);
  } else {
    setPanelOpen('chat', open);
    const pemi = window.Pemi;
    if (pemi && typeof pemi.petChatWindow === 'function') pemi.petChatWindow(open);
  }
  if (open && !seeded) {
    seeded = true;
    messages.render(chat);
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
  panel.addEventListener('keydown', (e) => {
    if (e.key !== 'Escape' || e.isComposing) return;
    // The chat's own Escape: the settings card's, heard on the window, stays out of it.
    e.stopPropagation();
    e.preventDefault();
    setOpen(false);
  });
  window.addEventListener('pemi:chat', () => {
    if (isOpen()) focusInput();
    else setOpen(true);
  });
}
