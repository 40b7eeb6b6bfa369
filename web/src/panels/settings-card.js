// The settings card behind the gear: whether it is open, and its opening and
// closing by the gear, its close button, Escape, a press outside and, in the
// pet only, the "s" key. Every opening syncs the controls. A closed card is
// out of reach; opened from elsewhere than the gear (the "s" key) it takes the
// focus, and closing gives the focus back to what opened it.

import { PET } from './modes.js';
import { setPanelOpen } from './panel-open.js';
import { syncFromState } from './settings-sync.js';
import { focusOutside, focusHeldIn, giveFocusBack } from './focus-return.js';

export let open = false;

let gear = null;
let panel = null;
// What held the focus when the card opened.
let opener = null;

export function setOpen(o) {
  const wasOpen = open;
  const hadFocus = focusHeldIn(panel);
  open = Boolean(o);
  if (open && !wasOpen) opener = focusOutside(panel);
  panel.classList.toggle('closed', !open);
  // A closed card is out of the keyboard's reach as well as the pointer's.
  panel.inert = !open;
  panel.setAttribute('aria-hidden', String(!open));
  gear.setAttribute('aria-expanded', String(open));
  if (PET) setPanelOpen('settings', open);
  if (open) syncFromState();
  if (!open && hadFocus) giveFocusBack(opener);
  else if (open && !wasOpen && opener !== gear) panel.querySelector('input, button')?.focus();
}

// The card starts closed and tells nobody: the chat's start already set the
// window's click-through.
export function installSettingsCard() {
  gear = document.getElementById('psetGear');
  panel = document.getElementById('pset');
  gear.addEventListener('click', () => setOpen(!open));
  document.getElementById('psetClose').addEventListener('click', () => setOpen(false));
  document.addEventListener('pointerdown', closeOnPressElsewhere, true);
  window.addEventListener('keydown', onKey);
  panel.inert = true;
}

// A press elsewhere closes the card and still does what it does there (it
// may start a drag on the orb).
function closeOnPressElsewhere(e) {
  if (!open) return;
  const t = e.target;
  if (t instanceof Node && (panel.contains(t) || gear.contains(t))) return;
  setOpen(false);
}

function onKey(e) {
  if (e.key === 'Escape') {
    if (open) setOpen(false);
    return;
  }
  if (e.key !== 's' || !PET) return;
  const t = e.target;
  if (t instanceof Element && (t.tagName === 'INPUT' || t.tagName === 'TEXTAREA')) return;
  setOpen(!open);
}
