import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useBriefService, openServed, deadOrigin } from './lib/service-page.mjs';
import { readStorage } from './lib/harness.mjs';
import { openChat, observeChat, calls, waits, send, feedHolds, feed } from './lib/chat-page.mjs';
import { createChatStandIn, CHAT_REPLY } from '../fixtures/chat-service.mjs';
import { startModelServer, assertPortFree, MODEL_SERVER_PORT, LOCAL_REPLY } from '../fixtures/model-server.mjs';
import { SYS } from '../../web/src/lib/chat-wire.js';

const NOT_CONFIGURED =
  "My cloud brain isn't switched on in this build yet — but poke the orb or hand me a screen and I'll still read your morning.";
const VISION = "I couldn't open that screenshot — type the number instead and I'll give you the same read.";
const NO_CONNECTION = 'No connection just now — your message is still here, try again in a moment.';
const FALLBACK_TAG = 'cloud · on-device was unreachable';
const READING = "Pemi's reading…";
const THINKING = "Pemi's thinking on-device…";
const LOCAL = { 'talvek:pet:chatlocal': true };

// The maker's stand-in serves the brief and the cloud chat cross-origin (pages from
// file://); on-device tests serve the page over http from 127.0.0.1, which the local
// model server admits, with the cloud chat as a same-origin route.
const svc = useBriefService();
const chat = createChatStandIn();

const last = async (page) => (await feed(page)).at(-1);
const noteShown = (page) => page.evaluate(() => !document.getElementById('teachOb').classList.contains('hide'));
const waitForNote = (page) => page.waitForFunction(() => !document.getElementById('teachOb').classList.contains('hide'));
const chip = (page) => page.evaluate(() => {
  const el = document.getElementById('teachMode');
  return { text: el.textContent, title: el.title, local: el.classList.contains('local') };
});
const tagsAsked = (ms) => ms.requests.filter((r) => r.path === '/api/tags' && r.method === 'GET').length;
const localChats = (ms) => ms.requests.filter((r) => r.path === '/api/chat' && r.method === 'POST');
const history = (n) => Array.from({ length: n }, (_, i) => ({ role: i % 2 ? 'assistant' : 'user', content: `old ${i + 1}` }));

test('the maker\'s service answers across origins: a reply tagged cloud, and each error with its text, not stored', async () => {
  svc.chat.reset();
  const { page, errors, close } = await openServed(svc.origin, {
    clock: true, storage: { 'talvek:pet:teachchat': history(14) },
  });
  const rows = [
    // mode, the bubble that ends the answer
    ['reply', { variant: null, text: CHAT_REPLY, src: 'cloud' }],
    ['not_configured', { variant: 'err', text: NOT_CONFIGURED, src: null }],
    ['vision', { variant: 'err', text: VISION, src: null }],
    ['html500', { variant: 'err', text: NO_CONNECTION, src: null }],
  ];
  try {
    for (const [i, [mode, want]] of rows.entries()) {
      svc.chat.setMode(mode);
      await send(page, `message ${i}`);
      await feedHolds(page, 15 + 2 * (i + 1));
      const { variant, text, src } = await last(page);
      assert.deepEqual({ variant, text, src }, want, mode);
    }
    const stored = JSON.parse((await readStorage(page))['talvek:pet:teachchat']);
    assert.deepEqual(errors, []);
    assert.deepEqual(stored.slice(14), [
      { role: 'user', content: 'message 0' }, { role: 'assistant', content: CHAT_REPLY },
      { role: 'user', content: 'message 1' }, { role: 'user', content: 'message 2' }, { role: 'user', content: 'message 3' },
    ]);
    const [first] = svc.chat.requests;
    assert.equal(first.origin, 'null', 'a page from a file asks across origins');
    assert.equal(first.contentType, 'application/json');
    assert.deepEqual(first.body.messages, [...history(14), { role: 'user', content: 'message 0' }].slice(-12));
  } finally {
    await close();
  }

  const down = await openServed(await deadOrigin(), { clock: true });
  try {
    await send(down.page, 'anyone there?');
    await feedHolds(down.page, 3);
    assert.deepEqual(down.errors, []);
    assert.equal((await last(down.page)).text, NO_CONNECTION);
  } finally {
    await down.close();
  }
});

test('on-device chosen with no local server: the cloud answers, tagged cloud, and the note shows', async () => {
  await assertPortFree(MODEL_SERVER_PORT);
  chat.reset();
  const { page, errors, close } = await openChat({ chat, storage: LOCAL, initScripts: [observeChat] });
  try {
    await waitForNote(page);
    const shownChip = await chip(page);
    await send(page, '72');
    await feedHolds(page, 3);
    assert.deepEqual(errors, []);
    assert.deepEqual(shownChip, {
      text: '🔒 On-device', local: true,
      title: 'On-device: answered by a local Ollama model, nothing leaves your machine. Click for cloud.',
    });
    const { variant, text, src } = await last(page);
    assert.deepEqual({ variant, text, src }, { variant: null, text: CHAT_REPLY, src: 'cloud' });
    assert.deepEqual(await waits(page), [READING]);
    assert.equal(chat.requests.length, 1);
  } finally {
    await close();
  }
});

test('the mode chip: on-device detects once; with no models the note shows, switching back hides it, switching on shows it again at once', async () => {
  chat.reset();
  const ms = await startModelServer({ port: MODEL_SERVER_PORT, models: [] });
  const { page, errors, close } = await openChat({ chat, initScripts: [observeChat] });
  try {
    await page.clock.runFor(500);
    const cloud = { chip: await chip(page), note: await noteShown(page), asked: tagsAsked(ms) };
    await page.click('#teachMode');
    await waitForNote(page);
    const local = { chip: await chip(page), stored: (await readStorage(page))['talvek:pet:chatlocal'] };
    await page.click('#teachMode');
    const back = { note: await noteShown(page), stored: (await readStorage(page))['talvek:pet:chatlocal'] };
    await page.click('#teachMode');
    const again = { note: await noteShown(page), asked: tagsAsked(ms) };
    await send(page, 'on-device?');
    await feedHolds(page, 3);
    const { src } = await last(page);

    assert.deepEqual(errors, []);
    assert.deepEqual(cloud, {
      chip: { text: '☁ Cloud', local: false, title: 'Cloud: answered by talvek.example. Click to try 100% on-device.' },
      note: false,
      asked: 0,
    }, 'the local server is never probed while the cloud is chosen');
    assert.deepEqual([local.chip.text, local.chip.local, local.stored], ['🔒 On-device', true, 'true']);
    assert.deepEqual(back, { note: false, stored: 'false' });
    assert.deepEqual(again, { note: true, asked: 1 });
    assert.equal(src, 'cloud');
    assert.deepEqual(await waits(page), [READING]);
    assert.equal(tagsAsked(ms), 1);
    assert.equal(localChats(ms).length, 0);
  } finally {
    await close();
    await ms.close();
  }
});

test('on-device working, then the server stops: the cloud stands in once with an honest tag, then answers alone', async () => {
  chat.reset();
  const ms = await startModelServer({ port: MODEL_SERVER_PORT, models: ['llama3.1:8b', 'mistral:7b'] });
  const { page, errors, server, close } = await openChat({ chat, storage: LOCAL, initScripts: [observeChat] });
  try {
    await send(page, 'hi');
    await feedHolds(page, 3);
    const onDevice = { bubble: await last(page), note: await noteShown(page) };
    await ms.close();
    await send(page, 'again');
    await feedHolds(page, 5);
    const standIn = { bubble: await last(page), note: await noteShown(page) };
    await send(page, 'third');
    await feedHolds(page, 7);
    const alone = await last(page);
    const spoken = (await calls(page)).filter(([name]) => name === 'say').map(([, text]) => text);

    assert.deepEqual(errors, []);
    assert.deepEqual(onDevice, {
      bubble: { role: 'bot', variant: 'local-src', text: LOCAL_REPLY, src: 'on-device · mistral:7b', img: null, elements: 0 },
      note: false,
    });
    assert.deepEqual([standIn.bubble.text, standIn.bubble.src, standIn.bubble.variant, standIn.note],
      [CHAT_REPLY, FALLBACK_TAG, null, true]);
    assert.deepEqual([alone.text, alone.src], [CHAT_REPLY, 'cloud']);
    assert.deepEqual(await waits(page), [THINKING, THINKING, READING]);
    assert.ok(spoken.includes(LOCAL_REPLY), 'the orb speaks the local reply too');

    const [asked] = localChats(ms);
    assert.equal(asked.origin, server.origin);
    assert.deepEqual(asked.body, {
      model: 'mistral:7b', stream: false,
      messages: [{ role: 'system', content: SYS }, { role: 'user', content: 'hi' }],
    });
    assert.equal(chat.requests.length, 2);
    assert.deepEqual(chat.requests[0].body.messages, [
      { role: 'user', content: 'hi' }, { role: 'assistant', content: LOCAL_REPLY }, { role: 'user', content: 'again' },
    ]);
  } finally {
    await close();
    await ms.close();
  }
});

test('a blank or failing local answer counts as an on-device failure', async () => {
  for (const mode of ['blank', 'fail']) {
    chat.reset();
    const ms = await startModelServer({ port: MODEL_SERVER_PORT, mode });
    const { page, errors, close } = await openChat({ chat, storage: LOCAL });
    try {
      await send(page, '55');
      await feedHolds(page, 3);
      const { text, src } = await last(page);
      assert.deepEqual(errors, [], mode);
      assert.deepEqual([text, src], [CHAT_REPLY, FALLBACK_TAG], mode);
      assert.equal(await noteShown(page), true, mode);
      assert.equal(localChats(ms).length, 1, mode);
    } finally {
      await close();
      await ms.close();
    }
  }
});

test('a page opened from a file is refused by the local server, like by the stock one, and stays with the cloud', async () => {
  svc.chat.reset();
  const ms = await startModelServer({ port: MODEL_SERVER_PORT });
  const { page, errors, close } = await openServed(svc.origin, { clock: true, storage: LOCAL });
  try {
    await waitForNote(page);
    await send(page, '80');
    await feedHolds(page, 3);
    assert.deepEqual(errors, []);
    assert.equal((await last(page)).src, 'cloud');
    assert.deepEqual(ms.requests.map((r) => [r.path, r.origin]), [['/api/tags', 'null']]);
  } finally {
    await close();
    await ms.close();
  }
});
