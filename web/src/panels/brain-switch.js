// The mode chip in the chat header (cloud or on-device) and the onboarding
// note that shows when on-device is chosen but no local model answers.

import { modeChip } from '../lib/chat-texts.js';
import { KEYS } from '../lib/storage.js';
import { save } from './store.js';

// `refreshNote` shows or hides the note from the brains' detection record.
export function installBrainSwitch({ chip, brains, refreshNote, serviceDomain }) {
  function renderChip() {
    const look = modeChip(brains.preferLocal, serviceDomain);
    chip.textContent = look.text;
    chip.title = look.title;
    chip.classList.toggle('local', brains.preferLocal);
  }

  chip.addEventListener('click', async () => {
    brains.preferLocal = !brains.preferLocal;
    save(KEYS.chatLocal, brains.preferLocal);
    renderChip();
    if (brains.preferLocal && !brains.detected) await brains.detectOllama();
    refreshNote();
  });

  renderChip();
  if (brains.preferLocal) brains.detectOllama().then(refreshNote);
}
