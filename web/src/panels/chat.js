// The chat panel's start: each part owns its state and elements (see
// chat-state, chat-messages, chat-composer, chat-panel, chat-auto-hide,
// chat-send, brains, brain-switch, screenshot, download); this wires them in
// order and opens the panel if it starts open. The chat reaches the scene only
// through window.Pemi (say, setUiOpen, petChatWindow), each member guarded,
// and takes pet mode from body.pet.

import { KEYS } from '../lib/storage.js';
import { startsOpen } from '../lib/chat-open.js';
import { serviceEndpoint } from '../lib/endpoint.js';
import { SERVICE_ORIGIN, SERVICE_DOMAIN, OLLAMA } from './config.js';
import { PET } from './modes.js';
import { load } from './store.js';
import { loadChat } from './chat-state.js';
import { initMessages } from './chat-messages.js';
import { initComposer, installComposerListeners, fitInput } from './chat-composer.js';
import { initChatPanel, installChatPanelListeners, setOpen, stillThere } from './chat-panel.js';
import { foldChatWith } from './chat-auto-hide.js';
import { ask } from './chat-send.js';
import { initBrains } from './brains.js';
import { initBrainSwitch, installBrainSwitch, refreshNote } from './brain-switch.js';
import { installScreenshotIntake } from './screenshot.js';
import { installDownloadOffer } from './download.js';

const CHAT_PATH = '/api/pemi-chat';

export function startChat() {
  loadChat();
  initMessages();
  initBrainSwitch({ serviceDomain: SERVICE_DOMAIN });
  initBrains({
    chatApi: serviceEndpoint(CHAT_PATH, window.location, SERVICE_ORIGIN),
    ollamaBase: OLLAMA,
    localPref: load(KEYS.chatLocal, false),
    refreshNote,
  });
  initComposer();
  initChatPanel();
  foldChatWith(() => setOpen(false));

  installComposerListeners({ send: ask, typed: stillThere });
  installChatPanelListeners();
  document.getElementById('teachFootDomain').textContent = SERVICE_DOMAIN;
  installBrainSwitch();
  installScreenshotIntake();
  installDownloadOffer();

  fitInput();
  setOpen(startsOpen({ pet: PET, stored: PET ? null : load(KEYS.teachOpen, null), viewportWidth: window.innerWidth }));
}
