// Helpers for the chat panel's browser tests.
//
//   const chat = createChatStandIn();
//   const opened = await openChat({ chat, query: '?pet', initScripts: [observeChat, stubShell] });
//   await send(opened.page, '72');
//   await settled(opened.page);
//   const bubbles = await feed(opened.page);   // [{ role, variant, text, src, img }]

import { openPage } from './harness.mjs';
import { pauseClock } from './orb-gl.mjs';
import { observePemi } from './pemi-calls.mjs';
import { CHAT_PATH, chatRoute } from '../../fixtures/chat-service.mjs';

// The page over http from 127.0.0.1, so the cloud chat is the same-origin route
// answered by `chat`, on a paused clock (timers move only when a test moves them).
// `window.__waits` collects the text of every waiting bubble that appears.
export async function openChat({ chat, ...opts }) {
  const opened = await openPage({
    clock: true,
    ...opts,
    initScripts: [recordWaits, ...(opts.initScripts ?? [])],
    api: { [CHAT_PATH]: chatRoute(chat), ...opts.api },
  });
  await pauseClock(opened.page);
  await opened.page.clock.runFor(100); // the start's focus timer and a first frame
  return opened;
}

// Init script with its argument: records, in one list `window.__chatCalls`, the
// chat's calls into the scene (say, setUiOpen, petChatWindow; a recording
// stand-in where the scene has no such member) and, through stubShell, into
// the shell.
export const observeChat = [observePemi, ['say', 'setUiOpen', 'petChatWindow']];

// Init script: the text of every waiting bubble, in `window.__waits`.
function recordWaits() {
  window.__waits = [];
  new MutationObserver((records) => {
    for (const r of records) {
      for (const n of r.addedNodes) if (n.classList?.contains('wait')) window.__waits.push(n.textContent);
    }
  }).observe(document, { childList: true, subtree: true });
}

// Init script: the shell's bridge as the page sees it, refusing everything. The
// command invoker records its calls in `window.__chatCalls` before refusing;
// window operations are recorded in `window.__shellOps`.
export function stubShell() {
  const calls = (window.__chatCalls ??= []);
  const ops = (window.__shellOps = []);
  const refuse = (op) => (...args) => {
    ops.push([op, ...args]);
    return Promise.reject(new Error('not granted'));
  };
  const handle = new Proxy({}, { get: (_, op) => (op === 'then' ? undefined : refuse(op)) });
  window.__PEMI__ = {
    window: { getCurrent: () => handle },
    invoke(command, args) {
      calls.push([command, args]);
      return Promise.reject(new Error('refused'));
    },
  };
}

// For pictures and geometry: CSS transitions and the feed's smooth scrolling run
// on the browser's own frames, which barely come while the fake clock stands
// still. Transitions are finished here; instantScroll (an init script) makes the
// feed jump to where its scrolling would end.
export function finishTransitions(page) {
  return page.evaluate(() => {
    for (const a of document.getAnimations()) if (a.effect.getComputedTiming().endTime !== Infinity) a.finish();
  });
}

export function instantScroll() {
  document.addEventListener('DOMContentLoaded', () => {
    const style = document.createElement('style');
    style.textContent = '.tfeed { scroll-behavior: auto !important; }';
    document.head.appendChild(style);
  });
}

export const calls = (page) => page.evaluate(() => window.__chatCalls.slice());
export const waits = (page) => page.evaluate(() => window.__waits.slice());

export async function send(page, text) {
  await page.fill('#teachInput', text);
  await page.press('#teachInput', 'Enter');
}

// No reply pending and no waiting bubble left.
export function settled(page) {
  return page.waitForFunction(() => !document.getElementById('teachSend').disabled &&
    !document.querySelector('#tfeed .wait'));
}

// Waits until the feed holds `n` bubbles, then settles.
export async function feedHolds(page, n) {
  await page.waitForFunction((want) => document.querySelectorAll('#tfeed .tmsg').length >= want, n);
  await settled(page);
}

export function feed(page) {
  return page.evaluate(() => [...document.querySelectorAll('#tfeed .tmsg')].map((b) => {
    const src = b.querySelector('.t-src');
    const variant = ['err', 'wait', 'local-src'].find((c) => b.classList.contains(c)) ?? null;
    const img = b.querySelector('img');
    return {
      role: b.classList.contains('user') ? 'user' : 'bot',
      variant,
      text: [...b.childNodes].filter((n) => n.nodeType === Node.TEXT_NODE).map((n) => n.textContent).join(''),
      src: src ? src.textContent : null,
      img: img ? img.getAttribute('src') : null,
      elements: b.children.length - (src ? 1 : 0) - (img ? 1 : 0),
    };
  }));
}

export const panelOpen = (page) => page.evaluate(() => ({
  open: !document.getElementById('teach').classList.contains('closed'),
  launcher: document.getElementById('teachTab').classList.contains('on'),
}));

export function storedChat(page) {
  return page.evaluate(() => JSON.parse(localStorage.getItem('talvek:pet:teachchat')));
}

// Clicks the launcher as a user would: in the pet it shows only near activity,
// so the pointer first moves onto it and a frame reveals it. The panel's slide
// then ends at once, so what follows presses a panel that stands still.
export async function openFromLauncher(page) {
  const box = await page.locator('#teachTab').boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.clock.runFor(50);
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  await page.clock.runFor(100);
  await finishTransitions(page);
}
