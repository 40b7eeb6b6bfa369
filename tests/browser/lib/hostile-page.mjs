// Helpers for the tests of misbehaving services: the page with its brief and
// cloud chat as same-origin routes, and the checks that Pemi carries on.

import { openPage } from './harness.mjs';
import { pauseClock } from './orb-gl.mjs';
import { ANSWERS, BRIEF_PATH } from '../../fixtures/brief-service.mjs';
import { chatRoute, CHAT_PATH } from '../../fixtures/chat-service.mjs';
import { hostile } from '../../fixtures/hostile.mjs';

// The time limits of the outside requests.
export const LIMITS = { brief: 15000, cloudChat: 60000, localModels: 15000, localChat: 180000 };

// `brief.answer` answers the brief. The page over http from 127.0.0.1, so the brief and the cloud chat are its
// same-origin routes, on a paused clock.
export async function open({ brief, chat, storage }) {
  const opened = await openPage({
    clock: true,
    storage,
    api: { [BRIEF_PATH]: async () => ({ raw: brief.answer }), [CHAT_PATH]: chatRoute(chat) },
  });
  await pauseClock(opened.page);
  await opened.page.clock.runFor(100);
  return opened;
}

export const briefAnswer = () => ({ answer: hostile.json(ANSWERS.live) });
export const asked = (server, path) => server.requests.filter((r) => r.path === path).length;

export async function until(what, condition) {
  for (const deadline = Date.now() + 20000; !(await condition());) {
    if (Date.now() > deadline) throw new Error('still waiting for ' + what);
    await new Promise((r) => setTimeout(r, 20));
  }
}

export const scene = (page) => page.evaluate(() => {
  const S = window.__PEMI_DEBUG__.S;
  const bubble = document.querySelector('#bubble .txt');
  return {
    fetching: S.fetching, lines: S.briefLines.length, badge: document.getElementById('chipSrc').textContent,
    bubble: bubble.textContent, bubbleElements: bubble.children.length, pwned: window.__pwned ?? null,
  };
});

export async function poke(page) {
  const box = await page.locator('#scene').boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  return (await scene(page)).bubble;
}

// Pemi speaks a line handed in from outside, shown as plain text.
export async function speaks(page) {
  await page.evaluate(() => window.Pemi.say('still here'));
  return (await scene(page)).bubble;
}

