// Outside services that misbehave: a 10 MiB answer, the wrong JSON types,
// markup and very long texts, an answer that never comes, and one cut off
// halfway. Each ends where the service's ordinary failure ends, and afterwards
// Pemi still pokes, speaks and takes the next request. (The local model
// server: hostile-local-server.test.mjs.)

import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { shutdown } from './lib/harness.mjs';
import { send, feedHolds, feed } from './lib/chat-page.mjs';
import { open, briefAnswer, asked, until, scene, poke, speaks, LIMITS } from './lib/hostile-page.mjs';
import { ANSWERS, BRIEF_PATH } from '../fixtures/brief-service.mjs';
import { createChatStandIn, CHAT_REPLY } from '../fixtures/chat-service.mjs';
import { hostile, MARKUP_TEXT } from '../fixtures/hostile.mjs';
import { ERRORS } from '../../web/src/lib/chat-texts.js';

after(shutdown);

const POKE = ['Hey, that tickles.', 'Boop. Still here.', 'Careful, I\'m soft.', 'Poke all you want, I\'m not leaving.'];
const NO_CONNECTION = 'No connection just now — your message is still here, try again in a moment.';
const SILENT = 'no answer at all';
const ORB_CUT = MARKUP_TEXT.slice(0, 217) + '…';

test('a hostile brief service ends in a brief or in "offline", and Pemi carries on', async () => {
  const rows = [
    // case, answer, then: badge, what the first poke says (null: a playful poke line)
    ['a 10 MiB body', hostile.huge(ANSWERS.live), 'live read', ANSWERS.live.summary],
    ['numbers, objects and nulls in every field', hostile.json({
      greeting: 7, summary: 42, recommendation: { text: 'x' }, reassurance: null, observations: { 0: 'x' },
      source: { name: 'fireworks' }, actions: { kind: 'plan_today', draft: 'x' },
    }), 'offline', null],
    ['wrong types inside the lists', hostile.json({
      summary: 'Read.', observations: [null, 7, {}, ['x'], 'seen'], actions: [null, 5, 'draft', { kind: 9 }],
      source: 'mock',
    }), 'demo read', 'Read.'],
    ['JSON null', hostile.json(null), 'offline', null],
    ['a JSON list', hostile.json([1, 'two']), 'offline', null],
    ['markup, a line separator and 5000 characters', hostile.json({ summary: MARKUP_TEXT, source: 'fireworks' }),
      'live read', MARKUP_TEXT],
    ['a body cut off halfway', hostile.cutOff(ANSWERS.live), 'offline', null],
    [SILENT, hostile.silent(), 'offline', null],
  ];
  const brief = briefAnswer();
  const { page, errors, server, close } = await open({ brief, chat: createChatStandIn() });
  try {
    await page.waitForFunction(() => document.getElementById('chipSrc').textContent === 'live read');
    for (const [i, [name, answer, badge, firstPoke]] of rows.entries()) {
      brief.answer = answer;
      await page.evaluate((r) => window.Pemi.setRecovery(r), 50 + i);
      await page.clock.fastForward(600);
      await until(name, () => asked(server, BRIEF_PATH) === 2 + 2 * i);
      if (name === SILENT) {
        await page.clock.fastForward(LIMITS.brief - 100);
        assert.equal((await scene(page)).fetching, true, 'still waiting just before the limit');
        await page.clock.runFor(100);
      }
      await page.waitForFunction(() => !window.__PEMI_DEBUG__.S.fetching);
      assert.equal((await scene(page)).badge, badge, name);
      const said = await poke(page);
      if (firstPoke === null) assert.ok(POKE.includes(said), `${name}: ${said}`);
      else assert.equal(said, firstPoke, name);
      assert.equal((await scene(page)).bubbleElements, 0, `${name}: plain text`);
      assert.equal(await speaks(page), 'still here', name);

      Object.assign(brief, briefAnswer());
      await page.evaluate(() => window.Pemi.setRecovery(40));
      await page.clock.fastForward(600);
      await until(`${name}: the next request`, () => asked(server, BRIEF_PATH) === 3 + 2 * i);
      await page.waitForFunction(() => !window.__PEMI_DEBUG__.S.fetching);
      assert.equal((await scene(page)).badge, 'live read', `${name}: the next request`);
    }
    assert.equal((await scene(page)).pwned, null);
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

test('a hostile cloud chat ends in a reply, its error text or "no connection", and the next message is answered', async () => {
  const chat = createChatStandIn();
  const rows = [
    // case, answer, then the bubble that ends it: [variant, text, tag]
    ['a 10 MiB body', hostile.huge({ reply: CHAT_REPLY }), [null, CHAT_REPLY, 'cloud']],
    ['a number for the reply, an object for the error', hostile.json({ reply: 42, error: { code: 'vision' } }),
      ['err', ERRORS.other, null]],
    ['a list for the reply, a list for the error', hostile.json({ reply: ['hi'], error: ['not_configured'] }, 503),
      ['err', ERRORS.other, null]],
    ['JSON null', hostile.json(null), ['err', ERRORS.other, null]],
    ['a JSON text', hostile.json('a reply?'), ['err', ERRORS.other, null]],
    ['markup, a line separator and 5000 characters', hostile.json({ reply: MARKUP_TEXT }), [null, MARKUP_TEXT, 'cloud']],
    ['a body cut off halfway', hostile.cutOff({ reply: CHAT_REPLY }), ['err', NO_CONNECTION, null]],
    [SILENT, hostile.silent(), ['err', NO_CONNECTION, null]],
  ];
  const { page, errors, close } = await open({ brief: briefAnswer(), chat });
  try {
    for (const [i, [name, answer, [variant, text, src]]] of rows.entries()) {
      chat.reset();
      chat.setRaw(answer);
      const bubbles = 1 + 4 * i;
      await send(page, `message ${i}`);
      await until(name, () => chat.requests.length === 1);
      if (name === SILENT) {
        await page.clock.fastForward(LIMITS.cloudChat - 100);
        assert.equal(await page.locator('#teachSend').isDisabled(), true, 'still waiting just before the limit');
        await page.clock.runFor(100);
      }
      await feedHolds(page, bubbles + 2);
      const shown = (await feed(page)).at(-1);
      assert.deepEqual([shown.variant, shown.text, shown.src, shown.elements], [variant, text, src, 0], name);
      if (text === MARKUP_TEXT) assert.equal((await scene(page)).bubble, ORB_CUT, 'the orb says the cut form');
      const before = (await scene(page)).bubble;
      const said = await poke(page);
      assert.ok(said !== '' && said !== before, `${name}: the poke speaks`);
      assert.equal(await speaks(page), 'still here', name);

      chat.setRaw(null);
      await send(page, 'and now?');
      await feedHolds(page, bubbles + 4);
      assert.deepEqual((await feed(page)).at(-1).text, CHAT_REPLY, `${name}: the next message`);
    }
    assert.equal((await scene(page)).pwned, null);
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});
