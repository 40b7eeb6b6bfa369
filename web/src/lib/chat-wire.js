// The wire formats of the two chat brains: what is sent, and what an answer
// means. The cloud brain is the maker's service; the local brain is a model
// server on the user's machine with its published chat call.

import { SOURCE, ERRORS } from './chat-texts.js';

export const SENT_ENTRIES = 12;

export const SYS = [
  'You are Pemi, a warm, plain-spoken recovery coach.',
  'You read a person\'s wearable recovery against THEIR OWN ~90-day baseline (their "par") — never against ' +
    'other people\'s raw scores; the person who beats their own par by more is doing better.',
  'Be encouraging and brief: 1-3 sentences, like a supportive friend, not a dashboard.',
  'Nudges and suggestions only — you are NOT a doctor: never diagnose, prescribe, or make medical claims, and if ' +
    'something sounds clinical, gently suggest they see a professional.',
].join(' ');

const recent = (history) => history.slice(-SENT_ENTRIES);

export function cloudBody(history, image) {
  const body = {
    messages: recent(history).map((e) => ({ role: e?.role, content: e?.content })),
    persona: 'scores',
    who: null,
  };
  if (image) body.image = image;
  return body;
}

export function localChatBody(model, history) {
  return {
    model,
    stream: false,
    messages: [
      { role: 'system', content: SYS },
      ...recent(history).map((e) => ({ role: e?.role === 'assistant' ? 'assistant' : 'user', content: e?.content })),
    ],
  };
}

// The local server's answer text, trimmed; empty when there is none.
export function localAnswer(answer) {
  const content = answer?.message?.content;
  return typeof content === 'string' ? content.trim() : '';
}

// Outcomes a chat message ends in.
export const FAILURE = Object.freeze({ kind: 'failure' });
export const reply = (text, label, local = false) => ({ kind: 'reply', text, label, local });
const error = (text) => ({ kind: 'error', text });

// Maps a cloud response ({ ok, isJson, json }) to an outcome. Any status is
// read as JSON; a body that is not JSON counts as no answer at all.
export function cloudOutcome({ ok, isJson, json }, label = SOURCE.cloud) {
  if (!isJson) return FAILURE;
  const answer = json !== null && typeof json === 'object' ? json : {};
  if (ok && typeof answer.reply === 'string' && answer.reply !== '') return reply(answer.reply, label);
  if (answer.error === 'not_configured') return error(ERRORS.notConfigured);
  if (answer.error === 'vision' || answer.error === 'bad_image') return error(ERRORS.vision);
  return error(ERRORS.other);
}
