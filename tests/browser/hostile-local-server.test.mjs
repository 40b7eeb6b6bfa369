// A local model server that misbehaves: a good answer, however large or
// odd, stays on the device; anything else hands the message to the cloud, and
// Pemi carries on.

import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { shutdown } from './lib/harness.mjs';
import { send, feedHolds, feed } from './lib/chat-page.mjs';
import { open, briefAnswer, until, scene, poke, speaks, LIMITS } from './lib/hostile-page.mjs';
import { createChatStandIn, CHAT_REPLY } from '../fixtures/chat-service.mjs';
import { startModelServer, MODEL_SERVER_PORT, LOCAL_REPLY } from '../fixtures/model-server.mjs';
import { hostile, MARKUP_TEXT } from '../fixtures/hostile.mjs';

after(shutdown);

const FALLBACK_TAG = 'cloud · on-device was unreachable';
const LOCAL_TAG = 'on-device · llama3.2:1b';

const local = (content) => ({ model: 'llama3.2:1b', message: { role: 'assistant', content }, done: true });
const LOCAL = { 'talvek:pet:chatlocal': true };

test('a local answer of 10 MiB, or with markup and 5000 characters, stays on the device as plain text', async () => {
  const rows = [
    ['a 10 MiB body', hostile.huge(local(LOCAL_REPLY)), LOCAL_REPLY],
    ['markup, a line separator and 5000 characters', hostile.json(local(MARKUP_TEXT)), MARKUP_TEXT],
  ];
  const ms = await startModelServer({ port: MODEL_SERVER_PORT });
  const { page, errors, close } = await open({ brief: briefAnswer(), chat: createChatStandIn(), storage: LOCAL });
  try {
    for (const [i, [name, answer, text]] of rows.entries()) {
      ms.setRaw('/api/chat', answer);
      await send(page, `message ${i}`);
      await feedHolds(page, 3 + 2 * i);
      const shown = (await feed(page)).at(-1);
      assert.deepEqual([shown.text, shown.src, shown.elements], [text, LOCAL_TAG, 0], name);
      assert.ok(await poke(page), name);
      assert.equal(await speaks(page), 'still here', name);
    }
    ms.setRaw('/api/chat', null);
    await send(page, 'and now?');
    await feedHolds(page, 7);
    assert.deepEqual((await feed(page)).at(-1).src, LOCAL_TAG);
    assert.equal((await scene(page)).pwned, null);
    assert.deepEqual(errors, []);
  } finally {
    await close();
    await ms.close();
  }
});

test('a broken, silent or cut-off local server hands over to the cloud, and Pemi carries on', async () => {
  const rows = [
    // case, the call that misbehaves, its answer, then the tag of the reply
    ['a number for the answer', '/api/chat', hostile.json(local(5)), FALLBACK_TAG],
    ['a chat cut off halfway', '/api/chat', hostile.cutOff(local(LOCAL_REPLY)), FALLBACK_TAG],
    ['no chat answer at all', '/api/chat', hostile.silent(), FALLBACK_TAG],
    ['a text for the model list', '/api/tags', hostile.json({ models: 'llama3.2:1b' }), 'cloud'],
    ['no model list at all', '/api/tags', hostile.silent(), 'cloud'],
  ];
  const chat = createChatStandIn();
  for (const [name, path, answer, src] of rows) {
    chat.reset();
    const ms = await startModelServer({ port: MODEL_SERVER_PORT });
    ms.setRaw(path, answer);
    const { page, errors, close } = await open({ brief: briefAnswer(), chat, storage: LOCAL });
    try {
      await send(page, 'hi');
      if (name.startsWith('no ')) {
        await until(name, () => ms.requests.some((r) => r.path === path && r.method !== 'OPTIONS'));
        const limit = path === '/api/tags' ? LIMITS.localModels : LIMITS.localChat;
        await page.clock.fastForward(limit - 100);
        assert.equal(chat.requests.length, 0, `${name}: still waiting just before the limit`);
        await page.clock.runFor(100);
      }
      await feedHolds(page, 3);
      const shown = (await feed(page)).at(-1);
      assert.deepEqual([shown.text, shown.src], [CHAT_REPLY, src], name);
      assert.ok(await poke(page), name);
      assert.equal(await speaks(page), 'still here', name);

      ms.setRaw(path, null);
      await send(page, 'and now?');
      await feedHolds(page, 5);
      assert.equal((await feed(page)).at(-1).src, 'cloud', `${name}: on-device stays off for this page`);
      assert.deepEqual(errors, [], name);
    } finally {
      await close();
      await ms.close();
    }
  }
});
