// The mode chip in the chat header (cloud or on-device) and the onboarding
// note that shows when on-device is chosen but no local model answers.

import { modeChip } from '../lib/chat-texts.js';
import { KEYS } from '../lib/storage.js';
import { save } from './store.js';
import { preferLocal, setPreferLocal, detected, detectOllama, noteShown } from './brains.js';

let chip = null;
let note = null;
let serviceDomain = '';

export function initBrainSwitch(options) {
  chip = document.getElementById('teachMode');
  note = document.getElementById('teachOb');
  serviceDomain = options.serviceDomain;
}

// Shows or hides the note from the brains' detection record.
export function refreshNote() {
  note.classList.toggle('hide', !noteShown());
}

function renderChip() {
  const look = modeChip(preferLocal, serviceDomain);
  chip.textContent = look.text;
  chip.title = look.title;
  chip.classList.toggle('local', preferLocal);
}

export function installBrainSwitch() {
  chip.addEventListener('click', async () => {
    setPreferLocal(!preferLocal);
    save(KEYS.chatLocal, preferLocal);
    renderChip();
    if (preferLocal && !detected()) await detectOllama();
    refreshNote();
  });

  renderChip();
  if (preferLocal) detectOllama().then(refreshNote);
}
