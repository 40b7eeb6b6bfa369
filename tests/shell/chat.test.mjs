import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { LOOPBACK_BINARY } from './lib/xsession.mjs';
import { waitFor } from './lib/pet.mjs';
import { startPet } from './lib/pet-on-desktop.mjs';
import { startLoopbackBriefService } from './lib/door.mjs';
import { restingGeometry } from './lib/pet-window.mjs';
import { SETTLE_MS } from './lib/settle.mjs';
import { CHAT_REPLY } from '../fixtures/chat-service.mjs';
import { LOCAL_REPLY, MODEL_SERVER_PORT, startModelServer } from '../fixtures/model-server.mjs';

const PET_SIZE = { width: 360, height: 420 };
const CHAT_SIZE = { width: 380, height: 560 };
const MODEL = 'llama3.2:1b';
const AUTO_HIDE_MS = 60000;

describe('the chat in the real shell', () => {
  let started;
  let xsession;
  let session;
  let service;
  let models;
  let files;
  let id;

  before(async () => {
    service = await startLoopbackBriefService();
    // The page looks for the local model server on its stock port, which every checkout shares.
    models = await waitFor('the model server port to be free',
      () => startModelServer({ port: MODEL_SERVER_PORT, models: [MODEL] }).catch(() => null),
      { limitMs: 180000, everyMs: 500 });
    files = await mkdtemp(path.join(os.tmpdir(), 'pemi-chat-'));
    started = await startPet({ binary: LOOPBACK_BINARY, compositor: false });
    ({ xsession, pet: session, id } = started);
    await session.execute(`
      window.__presses = 0;
      window.addEventListener('pointerdown', () => { window.__presses += 1; }, true);
    `);
  });

  after(async () => {
    await started?.close();
    await service?.close();
    await models?.close();
    if (files) await rm(files, { recursive: true, force: true });
  });

  // Whether a click at the window's top-left corner reaches the page: a
  // press that has not come within the settle time is taken as passed through.
  async function cornerCatches() {
    const g = await xsession.geometry(id);
    const before = await session.execute('return window.__presses');
    await xsession.clickAt(g.x + 6, g.y + 6, SETTLE_MS);
    return waitFor('the press to reach the page', async () => (await session.execute('return window.__presses')) > before, { limitMs: SETTLE_MS })
      .then(() => true, () => false);
  }

  // Clicks the middle of a page element, in X pixels.
  async function clickElement(elementId) {
    const g = await xsession.geometry(id);
    const r = await session.execute(
      `const r = document.getElementById(arguments[0]).getBoundingClientRect(); return { x: r.x + r.width / 2, y: r.y + r.height / 2 };`,
      [elementId],
    );
    await xsession.clickAt(Math.round(g.x + r.x), Math.round(g.y + r.y), SETTLE_MS);
  }

  // Clicks an element until `done` holds: on a busy machine a click now and
  // then reaches the page as a press without its release.
  async function clickUntil(elementId, note, done) {
    for (let attempt = 1; ; attempt++) {
      await clickElement(elementId);
      try {
        return await waitFor(note, done, { limitMs: 8000 });
      } catch (error) {
        if (attempt === 3) throw error;
      }
    }
  }

  const chatOpen = () => session.execute("return !document.getElementById('teach').classList.contains('closed')");
  const lastBot = () => session.execute(`
    const all = document.querySelectorAll('#tfeed .tmsg.bot');
    const last = all[all.length - 1];
    const src = last.querySelector('.t-src');
    return { text: last.firstChild.textContent, src: src ? src.textContent : null };
  `);
  const bubbleText = () => session.execute("return document.querySelector('#bubble .txt').textContent");
  const sized = (size) => waitFor(`the window at ${size.width} × ${size.height}`, async () => {
    const g = await xsession.geometry(id);
    return g.width === size.width && g.height === size.height && g;
  });

  async function openChat() {
    const g = await restingGeometry(xsession, id);
    // The launcher shows inside the orb once the pointer moves over it.
    await xsession.pointerTo(g.x + g.width / 2 + 10, g.y + g.height / 2 + 10);
    await xsession.pointerTo(g.x + g.width / 2, g.y + g.height / 2);
    await waitFor('the launcher', () => session.execute("return document.body.classList.contains('ctrl-show')"));
    await clickUntil('teachTab', 'the chat to open', chatOpen);
    await sized(CHAT_SIZE);
    return restingGeometry(xsession, id);
  }

  async function send(text) {
    await clickElement('teachInput');
    await xsession.xdotool('type', '--delay', '30', text);
    await xsession.xdotool('key', 'Return');
  }

  test('the launcher opens the chat at chat size, and the whole window catches the mouse', async () => {
    await restingGeometry(xsession, id);
    assert.equal(await cornerCatches(), false, 'a transparent corner passes through before');
    await openChat();
    assert.equal(await cornerCatches(), true, 'the same corner catches while the chat is open');
  });

  test('a typed message gets the cloud reply in the panel and in the bubble', async () => {
    service.chat.reset();
    await send('how am I doing');
    const request = await waitFor('the cloud chat request', () => service.chat.requests[0]);
    assert.equal(request.origin, 'app://localhost');
    assert.deepEqual(request.body.messages.at(-1), { role: 'user', content: 'how am I doing' });
    await waitFor('the reply in the panel', async () => (await lastBot()).text === CHAT_REPLY);
    assert.equal((await lastBot()).src, 'cloud');
    assert.equal(await bubbleText(), CHAT_REPLY);
  });

  test('with on-device chosen the local model answers the shell page, tagged with its model', async () => {
    const local = () => session.execute("return document.getElementById('teachMode').classList.contains('local')");
    await clickUntil('teachMode', 'on-device chosen', local);
    models.requests.length = 0;
    await send('and on device?');
    await waitFor('the local reply in the panel', async () => (await lastBot()).text === LOCAL_REPLY);
    assert.equal((await lastBot()).src, `on-device · ${MODEL}`);
    const chats = models.requests.filter((r) => r.method === 'POST' && r.path === '/api/chat');
    assert.equal(chats.length, 1);
    assert.equal(chats[0].origin, 'app://localhost');
    // Back to the cloud for the rest.
    await clickUntil('teachMode', 'cloud chosen', async () => !(await local()));
  });

  test('an image pasted from the X clipboard goes to the cloud as a downscaled JPEG', async () => {
    service.chat.reset();
    const png = path.join(files, 'recovery.png');
    await xsession.run('convert', ['-size', '2560x1600', 'gradient:#2a6-#135', png]);
    // xclip serves the clipboard until another program takes it, so it stays in the background.
    const clip = xsession.spawn('xclip', ['-selection', 'clipboard', '-t', 'image/png', '-i', png], { stdio: 'ignore' });
    try {
      await waitFor('xclip to own the clipboard', async () => {
        const { stdout } = await xsession.run('xclip', ['-selection', 'clipboard', '-t', 'TARGETS', '-o']);
        return stdout.includes('image/png');
      });
      await clickElement('teachInput');
      await xsession.xdotool('key', 'ctrl+v');
      const request = await waitFor('the screenshot request', () => service.chat.requests[0]);
      assert.match(request.body.image, /^data:image\/jpeg;base64,/);
      const size = await session.imageSize(request.body.image);
      assert.deepEqual(size, [1280, 800]);
    } finally {
      clip.kill();
    }
  });

  test('closing shrinks the window and tucks it, and click-through comes back; so does a minute left alone', async () => {
    await clickUntil('teachMin', 'the chat to close', async () => !(await chatOpen()));
    const closed = await sized(PET_SIZE);
    const tucked = await restingGeometry(xsession, id);
    assert.deepEqual(tucked, closed.x === tucked.x ? closed : tucked);
    assert.ok(tucked.x + tucked.width > xsession.size.width && tucked.y + tucked.height > xsession.size.height,
      `tucked into the bottom-right corner: ${JSON.stringify(tucked)}`);
    assert.equal(await cornerCatches(), false);

    await openChat();
    await xsession.pointerTo(0, 0);
    await waitFor('the chat to hide by itself', async () => !(await chatOpen()), { limitMs: AUTO_HIDE_MS + 30000, everyMs: 1000 });
    // Left alone that long, the pet may set off on its stroll at once: no rest to wait for.
    await sized(PET_SIZE);
    assert.equal(await cornerCatches(), false);
  });
});
