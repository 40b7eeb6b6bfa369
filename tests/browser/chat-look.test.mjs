import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { shutdown, screenshot } from './lib/harness.mjs';
import { openChat, send, feedHolds, openFromLauncher, panelOpen, instantScroll, finishTransitions } from './lib/chat-page.mjs';
import { createChatStandIn } from '../fixtures/chat-service.mjs';

after(shutdown);

const chat = createChatStandIn();
const HISTORY = [
  { role: 'user', content: 'Whoop says 64 today' },
  { role: 'assistant', content: '64 against your usual 70 — a touch under your own par. Keep today easy and it comes back.' },
];

const box = (page, sel) => page.evaluate((s) => {
  const r = document.querySelector(s).getBoundingClientRect();
  return { left: r.left, top: r.top, right: innerWidth - r.right, bottom: innerHeight - r.bottom, width: r.width, height: r.height };
}, sel);

// A conversation with a restored history, a fresh reply with its tag and an error.
async function converse(page) {
  chat.reset();
  chat.setReply('72 is right on your par. Sleep did its job — a steady day, nothing to prove.');
  await send(page, 'and today? 72');
  await feedHolds(page, 5);
  chat.setMode('vision');
  await send(page, 'here is another');
  await feedHolds(page, 7);
  await page.locator('#teachInput').blur();
  await page.clock.runFor(600); // bubbles have arrived
}

test('the chat as it looks: wide and narrow browser pages and the pet', async () => {
  const rows = [
    // name, options, opened at start
    ['chat-browser', { viewport: { width: 1100, height: 720 } }, true],
    ['chat-browser-narrow', { viewport: { width: 400, height: 800 } }, false],
    ['chat-pet', { query: '?pet', viewport: { width: 380, height: 560 } }, false],
  ];
  for (const [name, opts, openAtStart] of rows) {
    const { page, errors, close } = await openChat({
      chat, storage: { 'talvek:pet:teachchat': HISTORY }, initScripts: [instantScroll], ...opts,
    });
    try {
      assert.equal((await panelOpen(page)).open, openAtStart, name);
      if (!openAtStart) await openFromLauncher(page);
      assert.deepEqual(await panelOpen(page), { open: true, launcher: false }, name);
      await converse(page);
      await finishTransitions(page);
      const panel = await box(page, '#teach');
      await screenshot(page, name);
      assert.deepEqual(errors, [], name);
      if (name === 'chat-browser') {
        assert.deepEqual([panel.top, panel.right, panel.width], [88, 18, 340], name);
      } else if (name === 'chat-browser-narrow') {
        assert.deepEqual([panel.left, panel.right, panel.bottom], [10, 10, 92], name);
        assert.ok(panel.height <= 800 * 0.54 + 0.5, `${name}: at most 54 % of the height`);
      } else {
        assert.deepEqual([panel.left, panel.top, panel.right, panel.bottom], [8, 8, 8, 8], name);
      }
    } finally {
      await close();
    }
  }
});
