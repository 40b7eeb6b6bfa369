// Who answers a chat message. The cloud brain is the maker's service; the
// on-device brain is a local model server the user opted into, used only for
// text, and only while it is known to work. Every reply carries an honest
// source label, and when the local server fails mid-request the cloud answers
// and the label says so.

import { requestJson, TIME_LIMIT_MS } from '../net.js';
import { pickModel, modelNames } from '../lib/models.js';
import { cloudBody, cloudOutcome, localChatBody, localAnswer, reply, FAILURE } from '../lib/chat-wire.js';
import { WAITING, SOURCE } from '../lib/chat-texts.js';

// Whether the user opted into on-device answers.
export let preferLocal = false;
// Detection record: lives for the page's life. `ok` falls to false at the
// first on-device failure and never comes back until the next start.
const ollama = { checked: false, ok: false, model: null };

let chatApi = '';
let ollamaBase = '';
// Re-evaluates the onboarding note from `noteShown()`; wired in at start.
let refreshNote = () => {};

export function initBrains(options) {
  chatApi = options.chatApi;
  ollamaBase = options.ollamaBase;
  preferLocal = Boolean(options.localPref);
  refreshNote = options.refreshNote;
}

export function setPreferLocal(on) {
  preferLocal = Boolean(on);
}

export function detected() {
  return ollama.checked;
}

export function noteShown() {
  return preferLocal && ollama.checked && !ollama.ok;
}

export async function detectOllama() {
  let names = [];
  try {
    const res = await requestJson(ollamaBase + '/api/tags', { timeLimitMs: TIME_LIMIT_MS.localModels });
    if (res.ok && !res.isJson) throw new Error('unreadable model list');
    if (res.ok) names = modelNames(res.json);
  } catch {
    names = [];
  }
  ollama.checked = true;
  ollama.ok = names.length > 0;
  ollama.model = pickModel(names);
}

async function askLocal(history) {
  try {
    const res = await requestJson(ollamaBase + '/api/chat', {
      method: 'POST',
      body: localChatBody(ollama.model, history),
      timeLimitMs: TIME_LIMIT_MS.localChat,
    });
    return res.ok && res.isJson ? localAnswer(res.json) : '';
  } catch {
    return '';
  }
}

async function askCloud(history, shot, label) {
  try {
    const body = cloudBody(history, shot);
    return cloudOutcome(await requestJson(chatApi, { method: 'POST', body, timeLimitMs: TIME_LIMIT_MS.cloudChat }), label);
  } catch {
    return FAILURE;
  }
}

// Answers the last entry of `history`; `showWaiting(text)` puts up the
// waiting line once the brain is chosen. Ends in a reply, an error text or
// FAILURE (no service reached).
export async function answer({ history, shot, showWaiting }) {
  const isText = !shot;
  if (preferLocal && !ollama.checked && isText) await detectOllama();
  refreshNote();
  const onDevice = preferLocal && ollama.ok && ollama.model !== null && isText;
  showWaiting(shot ? WAITING.shot : onDevice ? WAITING.local : WAITING.cloud);
  if (!onDevice) return askCloud(history, shot, SOURCE.cloud);

  const model = ollama.model;
  const text = await askLocal(history);
  if (text !== '') return reply(text, SOURCE.local(model), true);
  ollama.ok = false;
  refreshNote();
  return askCloud(history, null, SOURCE.cloudAfterLocal);
}
