// The chat panel: its feed, the stored history, sending a message to a
// brain, opening and minimising, and the pet's auto-hide. It reaches the
// scene only through window.Pemi (say, setUiOpen, petChatWindow), each member
// guarded, and takes pet mode from body.pet.

import { KEYS } from '../lib/storage.js';
import { historyFrom, appendCapped } from '../lib/chat-history.js';
import { orbLine } from '../lib/reply-cut.js';
import { startsOpen } from '../lib/chat-open.js';
import { SHOT_PLACEHOLDER, ERRORS } from '../lib/chat-texts.js';
import { FAILURE } from '../lib/chat-wire.js';
import { serviceEndpoint } from '../lib/endpoint.js';
import { SERVICE_ORIGIN, SERVICE_DOMAIN, OLLAMA } from './config.js';
import { load, save } from './store.js';
import { setPanelOpen } from './panel-open.js';
import { createFeed } from './chat-feed.js';
import { createBrains } from './brains.js';
import { installBrainSwitch } from './brain-switch.js';
import { installScreenshotIntake } from './screenshot.js';
import { installDownloadOffer } from './download.js';

const CHAT_PATH = '/api/pemi-chat';
const AUTO_HIDE_MS = 60000;
const FOCUS_DELAY_MS = 60;

export function startChat() {
  const $ = (id) => document.getElementById(id);
  const panel = $('teach');
  const tab = $('teachTab');
  const input = $('teachInput');
  const sendBtn = $('teachSend');
  const note = $('teachOb');

  const PET = document.body.classList.contains('pet');
  const reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)').matches;

  let chat = historyFrom(load(KEYS.teachChat, []));
  let pending = false;
  let seeded = false;
  let chatHideT = null;
  // The countdown ran out while a reply was pending; a fresh one starts once it is in.
  let hideMissed = false;

  const feed = createFeed($('tfeed'), { arrive: !reducedMotion });
  const refreshNote = () => note.classList.toggle('hide', !brains.noteShown());
  const brains = createBrains({
    chatApi: serviceEndpoint(CHAT_PATH, window.location, SERVICE_ORIGIN),
    ollamaBase: OLLAMA,
    localPref: load(KEYS.chatLocal, false),
    refreshNote,
  });

  const isOpen = () => !panel.classList.contains('closed');

  function remember(entry) {
    chat = appendCapped(chat, entry);
    save(KEYS.teachChat, chat);
  }

  function speakOrb(text) {
    const pemi = window.Pemi;
    if (pemi && typeof pemi.say === 'function') pemi.say(orbLine(text));
  }

  function setPending(on) {
    pending = on;
    sendBtn.disabled = on;
  }

  async function sendMsg(text, shot) {
    if (pending || (!text && !shot)) return;
    input.value = '';
    fitInput();
    remember({ role: 'user', content: text || SHOT_PLACEHOLDER });
    const mine = feed.tbubble('user', text);
    if (shot) feed.addPreview(mine, shot);
    setPending(true);

    let waiting = null;
    let outcome;
    try {
      outcome = await brains.answer({
        history: chat,
        shot,
        showWaiting: (line) => {
          waiting = feed.tbubble('bot', line, 'wait');
        },
      });
    } catch {
      outcome = FAILURE;
    }
    if (waiting && waiting.isConnected) waiting.remove();
    showOutcome(outcome);

    setPending(false);
    if (isOpen()) input.focus();
    if (hideMissed) {
      hideMissed = false;
      if (isOpen()) scheduleChatAutoHide(true);
    }
  }

  function showOutcome(outcome) {
    if (outcome.kind === 'reply') {
      remember({ role: 'assistant', content: outcome.text });
      const bubble = feed.tbubble('bot', outcome.text, outcome.local ? 'local-src' : undefined);
      feed.addSrc(bubble, outcome.label);
      speakOrb(outcome.text);
    } else {
      feed.tbubble('bot', outcome.kind === 'error' ? outcome.text : ERRORS.noConnection, 'err');
    }
  }

  const ask = () => sendMsg(input.value.trim(), null);

  function setOpen(open) {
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
    if (open) setTimeout(() => input.focus(), FOCUS_DELAY_MS);
    scheduleChatAutoHide(open);
  }

  // In the pet an open chat folds itself away after a quiet minute, but
  // never while a reply is on its way.
  function scheduleChatAutoHide(open) {
    clearTimeout(chatHideT);
    chatHideT = null;
    hideMissed = false;
    if (!open || !PET) return;
    chatHideT = setTimeout(() => {
      chatHideT = null;
      if (pending) hideMissed = true;
      else setOpen(false);
    }, AUTO_HIDE_MS);
  }

  function stillThere() {
    if (PET && isOpen()) scheduleChatAutoHide(true);
  }

  // The field grows with its text up to its maximum height, then scrolls.
  function fitInput() {
    input.style.height = '';
    if (input.scrollHeight > input.clientHeight) {
      input.style.height = input.scrollHeight + input.offsetHeight - input.clientHeight + 'px';
    }
  }

  sendBtn.addEventListener('click', ask);
  input.addEventListener('keydown', (e) => {
    if (e.key !== 'Enter' || e.shiftKey || e.isComposing) return;
    e.preventDefault();
    ask();
  });
  input.addEventListener('input', () => {
    fitInput();
    stillThere();
  });
  panel.addEventListener('pointerdown', stillThere);
  // A right-click in the panel opens the field's own menu (paste) instead of
  // reaching the orb's right-click, which refreshes the brief.
  panel.addEventListener('contextmenu', (e) => e.stopPropagation());
  $('teachMin').addEventListener('click', () => setOpen(false));
  tab.addEventListener('click', () => setOpen(true));
  // The command line's reset puts the pet back as it starts: the chat folds away.
  window.addEventListener('pemi:reset', () => {
    if (PET && isOpen()) setOpen(false);
  });

  $('teachFootDomain').textContent = SERVICE_DOMAIN;
  installBrainSwitch({ chip: $('teachMode'), brains, refreshNote, serviceDomain: SERVICE_DOMAIN });
  installScreenshotIntake({
    button: $('teachShot'),
    fileInput: $('teachShotFile'),
    chat: {
      pet: PET,
      panel,
      isOpen,
      isPending: () => pending,
      setOpen,
      sendMsg,
      tbubble: feed.tbubble,
    },
  });

  installDownloadOffer();

  fitInput();
  setOpen(startsOpen({ pet: PET, stored: PET ? null : load(KEYS.teachOpen, null), viewportWidth: window.innerWidth }));
}
