// The settings card behind the gear: whether it is open, and its opening and
// closing by the gear, its close button, Escape, a press outside and, in the
// pet only, the "s" key. Every opening syncs the controls.

import { PET } from './modes.js';
import { setPanelOpen } from './panel-open.js';
import { syncFromState } from './settings-sync.js';

export let open = false;

let gear = null;
let panel = null;

export function setOpen(o) {
  open = Boolean(o);
  panel.classList.toggle('closed', !open);
  // A closed card is out of the keyboard's reach as well as the pointer's.
  panel.inert = !open;
  panel.setAttribute('aria-hidden', String(!open));
  gear.setAttribute('aria-expanded', String(open));
  if (PET) setPanelOpen('settings', open);
  if (open) syncFromState();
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
