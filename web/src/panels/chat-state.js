// What the chat holds: the conversation, stored under talvek:pet:teachchat
// and capped, and whether a reply is on its way.

import { KEYS } from '../lib/storage.js';
import { historyFrom, appendCapped } from '../lib/chat-history.js';
import { load, save } from './store.js';

export let chat = [];
export let pending = false;

export function loadChat() {
  chat = historyFrom(load(KEYS.teachChat, []));
}

export function remember(entry) {
  chat = appendCapped(chat, entry);
  save(KEYS.teachChat, chat);
}

export function setPending(on) {
  pending = on;
}
