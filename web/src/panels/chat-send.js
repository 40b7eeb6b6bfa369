// Sending a message: the user's line into the history and the messages, the
// brain's answer (or the failure line) after it, and the orb speaking the
// reply cut to one line (Pemi.say).

import { orbLine } from '../lib/reply-cut.js';
import { SHOT_PLACEHOLDER, ERRORS } from '../lib/chat-texts.js';
import { FAILURE } from '../lib/chat-wire.js';
import { chat, pending, remember, setPending } from './chat-state.js';
import * as messages from './chat-messages.js';
import { answer } from './brains.js';
import { typedText, clearInput, focusInput, disableSend } from './chat-composer.js';
import { isOpen } from './chat-panel.js';
import { restartMissedHide } from './chat-auto-hide.js';

export function ask() {
  return sendMsg(typedText(), null);
}

export async function sendMsg(text, shot) {
  if (pending || (!text && !shot)) return;
  clearInput();
  remember({ role: 'user', content: text || SHOT_PLACEHOLDER });
  const mine = messages.tbubble('user', text);
  if (shot) messages.addPreview(mine, shot);
  awaitReply(true);
  showOutcome(await answerWithWaitingLine(shot));
  awaitReply(false);
  if (isOpen()) focusInput();
  restartMissedHide(isOpen());
}

// The send button stays disabled while a reply is on its way.
function awaitReply(on) {
  setPending(on);
  disableSend(on);
}

// The waiting line shows from the moment the brain is chosen until its outcome.
async function answerWithWaitingLine(shot) {
  let waiting = null;
  let outcome;
  try {
    outcome = await answer({
      history: chat,
      shot,
      showWaiting: (line) => {
        waiting = messages.tbubble('bot', line, 'wait');
      },
    });
  } catch {
    outcome = FAILURE;
  }
  if (waiting && waiting.isConnected) waiting.remove();
  return outcome;
}

function showOutcome(outcome) {
  if (outcome.kind === 'reply') {
    remember({ role: 'assistant', content: outcome.text });
    const bubble = messages.tbubble('bot', outcome.text, outcome.local ? 'local-src' : undefined);
    messages.addSrc(bubble, outcome.label);
    speakOrb(outcome.text);
  } else {
    messages.tbubble('bot', outcome.kind === 'error' ? outcome.text : ERRORS.noConnection, 'err');
  }
}

export function speakOrb(text) {
  const pemi = window.Pemi;
  if (pemi && typeof pemi.say === 'function') pemi.say(orbLine(text));
}
