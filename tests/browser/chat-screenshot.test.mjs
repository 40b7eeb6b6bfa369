import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { shutdown } from './lib/harness.mjs';
import { openChat, observeChat, waits, send, settled, feedHolds, feed, panelOpen, storedChat } from './lib/chat-page.mjs';
import { createChatStandIn, CHAT_REPLY } from '../fixtures/chat-service.mjs';
import { startModelServer, MODEL_SERVER_PORT } from '../fixtures/model-server.mjs';

after(shutdown);

const PLACEHOLDER = "(shared a screenshot of this morning's score)";
const LOOKING = "Pemi's looking at your screen…";
const NOT_AN_IMAGE = "That file didn't open as an image — try a plain screenshot (PNG or JPG).";
const PDF = { name: 'report.pdf', type: 'application/pdf', base64: Buffer.from('%PDF-1.4\n%%EOF\n').toString('base64') };
const BROKEN_PNG = { name: 'broken.png', type: 'image/png', base64: Buffer.from('not really a png').toString('base64') };

const chat = createChatStandIn();

// A PNG of the given size, drawn by the page's own canvas.
async function png(page, width, height, name = `shot-${width}x${height}.png`) {
  const dataUrl = await page.evaluate(([w, h]) => {
    const c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    const g = c.getContext('2d');
    g.fillStyle = '#2b6';
    g.fillRect(0, 0, w, h);
    g.fillStyle = '#fff';
    g.fillRect(w / 4, h / 4, w / 2, h / 2);
    return c.toDataURL('image/png');
  }, [width, height]);
  return { name, type: 'image/png', base64: dataUrl.slice(dataUrl.indexOf(',') + 1) };
}

const asUpload = (f) => ({ name: f.name, mimeType: f.type, buffer: Buffer.from(f.base64, 'base64') });

// The size of an image data URL, decoded by the page.
function imageSize(page, dataUrl) {
  return page.evaluate(async (src) => {
    const img = new Image();
    img.src = src;
    await img.decode();
    return [img.naturalWidth, img.naturalHeight];
  }, dataUrl);
}

// Drags the files over the chat panel and drops them, as the browser does for a
// drop from the desktop; returns whether the panel showed the drag.
function drop(page, files) {
  return page.evaluate((list) => {
    const dt = new DataTransfer();
    for (const f of list) {
      const bytes = Uint8Array.from(atob(f.base64), (ch) => ch.charCodeAt(0));
      dt.items.add(new File([bytes], f.name, { type: f.type }));
    }
    const panel = document.getElementById('teach');
    const fire = (type) => panel.dispatchEvent(new DragEvent(type, { dataTransfer: dt, bubbles: true, cancelable: true }));
    fire('dragenter');
    fire('dragover');
    const shown = panel.classList.contains('drag-over');
    const dropped = !fire('drop');
    return { shown, dropped, after: panel.classList.contains('drag-over') };
  }, files);
}

// Pastes the items on the document; returns whether the page took the paste over.
function paste(page, { file, text }) {
  return page.evaluate(({ f, t }) => {
    const dt = new DataTransfer();
    if (t) dt.items.add(t, 'text/plain');
    if (f) dt.items.add(new File([Uint8Array.from(atob(f.base64), (ch) => ch.charCodeAt(0))], f.name, { type: f.type }));
    const event = new ClipboardEvent('paste', { clipboardData: dt, bubbles: true, cancelable: true });
    document.getElementById('teachInput').dispatchEvent(event);
    return event.defaultPrevented;
  }, { f: file, t: text });
}

// Init script: counts how often the page opens the file picker.
function countPickers() {
  window.__pickers = 0;
  const click = HTMLInputElement.prototype.click;
  HTMLInputElement.prototype.click = function (...args) {
    if (this.type === 'file') window.__pickers++;
    return click.apply(this, args);
  };
}

test('a picked screenshot is scaled down, previewed and sent to the cloud; only its placeholder is stored', async () => {
  chat.reset();
  const { page, errors, close } = await openChat({ chat, initScripts: [observeChat, countPickers] });
  try {
    const rows = [
      // size picked, size sent
      [[2560, 1600], [1280, 800]],
      [[1170, 2532], [591, 1280]],
      [[800, 600], [800, 600]],
      [[800, 600], [800, 600]], // the same file again
    ];
    for (const [i, [[w, h], sent]] of rows.entries()) {
      const file = asUpload(await png(page, w, h));
      const chooser = page.waitForEvent('filechooser');
      await page.click('#teachShot');
      await (await chooser).setFiles(file);
      await feedHolds(page, 3 + 2 * i);
      const request = chat.requests[i];
      const mine = (await feed(page)).at(-2);
      assert.match(request.body.image, /^data:image\/jpeg;base64,/, `${w}x${h}`);
      assert.deepEqual(await imageSize(page, request.body.image), sent, `${w}x${h}`);
      assert.deepEqual(request.body.messages.at(-1), { role: 'user', content: PLACEHOLDER });
      assert.deepEqual([mine.role, mine.text, mine.img], ['user', '', request.body.image], 'the preview is what was sent');
      assert.equal(await page.evaluate(() => document.getElementById('teachShotFile').files.length), 0);
    }
    const alt = await page.evaluate(() => document.querySelector('#tfeed .user img').alt);

    chat.hold();
    await send(page, 'and this one?');
    await page.waitForFunction(() => document.querySelector('#tfeed .wait'));
    const pickersBefore = await page.evaluate(() => window.__pickers);
    await page.click('#teachShot');
    const pickersWhilePending = (await page.evaluate(() => window.__pickers)) - pickersBefore;
    chat.release();
    await settled(page);

    const stored = await storedChat(page);
    const waited = await waits(page);
    await page.reload();
    await page.waitForFunction(() => document.querySelectorAll('#tfeed .tmsg').length > 0);
    const restored = await feed(page);

    assert.deepEqual(errors, []);
    assert.equal(alt, 'your screenshot');
    assert.equal(pickersBefore, 4);
    assert.equal(pickersWhilePending, 0, 'no picker while a reply is pending');
    assert.deepEqual(waited, [LOOKING, LOOKING, LOOKING, LOOKING, "Pemi's reading…"]);
    assert.deepEqual(stored.filter((e) => e.role === 'user').map((e) => e.content),
      [PLACEHOLDER, PLACEHOLDER, PLACEHOLDER, PLACEHOLDER, 'and this one?']);
    assert.ok(!JSON.stringify(stored).includes('data:image'), 'no image is stored');
    assert.deepEqual(restored.filter((b) => b.role === 'user').map((b) => [b.text, b.img]),
      [[PLACEHOLDER, null], [PLACEHOLDER, null], [PLACEHOLDER, null], [PLACEHOLDER, null], ['and this one?', null]]);
  } finally {
    await close();
  }
});

test('a drop takes only its first file and only an image; a broken image says so; nothing is sent while a reply is pending', async () => {
  chat.reset();
  const { page, errors, close } = await openChat({ chat, initScripts: [observeChat] });
  try {
    const image = await png(page, 640, 480);
    const rows = [
      // files, requests after, last bubble (null: the feed is unchanged)
      [[PDF], 0, null],
      [[PDF, image], 0, null],
      [[image, PDF], 1, CHAT_REPLY],
      [[BROKEN_PNG], 1, NOT_AN_IMAGE],
    ];
    for (const [files, requests, lastText] of rows) {
      const name = files.map((f) => f.name).join(' + ');
      const before = await feed(page);
      const dragged = await drop(page, files);
      if (lastText) {
        await page.waitForFunction((n) => document.querySelectorAll('#tfeed .tmsg').length > n, before.length);
        await settled(page);
      } else {
        await page.clock.runFor(200);
      }
      const after = await feed(page);
      assert.deepEqual(dragged, { shown: true, dropped: true, after: false }, name);
      assert.equal(chat.requests.length, requests, name);
      assert.equal(after.length === before.length ? null : after.at(-1).text, lastText, name);
    }
    assert.deepEqual(await waits(page), [LOOKING]);
    assert.equal(chat.requests[0].body.image.startsWith('data:image/jpeg;base64,'), true);

    chat.hold();
    await send(page, 'one at a time');
    await page.waitForFunction(() => document.querySelector('#tfeed .wait'));
    await drop(page, [image]);
    await page.clock.runFor(500);
    const pendingFeed = await feed(page);
    chat.release();
    await settled(page);
    assert.equal(chat.requests.length, 2);
    assert.equal(pendingFeed.filter((b) => b.img).length, 1, 'the dropped image was not sent');

    const left = await page.evaluate(() => {
      const panel = document.getElementById('teach');
      panel.dispatchEvent(new DragEvent('dragenter', { bubbles: true, cancelable: true }));
      const on = panel.classList.contains('drag-over');
      panel.dispatchEvent(new DragEvent('dragleave', { bubbles: true }));
      return [on, panel.classList.contains('drag-over')];
    });
    assert.deepEqual(left, [true, false]);
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

test('paste: in the pet an image opens the closed chat and is sent; in the browser only while the chat is open; text is left alone', async () => {
  chat.reset();
  const pet = await openChat({ chat, query: '?pet', viewport: { width: 380, height: 560 } });
  try {
    const image = await png(pet.page, 300, 200);
    const closedAtStart = (await panelOpen(pet.page)).open;
    const taken = await paste(pet.page, { file: image });
    await feedHolds(pet.page, 3);
    const [, mine, answer] = await feed(pet.page);
    assert.deepEqual(pet.errors, []);
    assert.deepEqual([closedAtStart, taken, (await panelOpen(pet.page)).open], [false, true, true]);
    assert.ok(mine.img.startsWith('data:image/jpeg;base64,'));
    assert.equal(answer.text, CHAT_REPLY);
    assert.equal(chat.requests[0].body.image, mine.img);
  } finally {
    await pet.close();
  }

  chat.reset();
  const browser = await openChat({ chat, viewport: { width: 700, height: 800 } });
  try {
    const page = browser.page;
    const image = await png(page, 300, 200);
    const whileClosed = { taken: await paste(page, { file: image }), ...(await panelOpen(page)) };
    await page.click('#teachTab');
    const text = await paste(page, { text: '72 today' });
    const both = await paste(page, { text: 'a caption', file: image });
    await feedHolds(page, 3);
    assert.deepEqual(browser.errors, []);
    assert.deepEqual(whileClosed, { taken: false, open: false, launcher: true });
    assert.deepEqual([text, both], [false, true]);
    assert.equal(chat.requests.length, 1);
    assert.ok(chat.requests[0].body.image.startsWith('data:image/jpeg;base64,'));
  } finally {
    await browser.close();
  }
});

test('a screenshot with on-device chosen goes to the cloud and starts no detection', async () => {
  chat.reset();
  const ms = await startModelServer({ port: MODEL_SERVER_PORT });
  ms.hold(); // the start's detection stays unfinished
  const { page, errors, close } = await openChat({ chat, storage: { 'talvek:pet:chatlocal': true }, initScripts: [observeChat] });
  try {
    const file = asUpload(await png(page, 400, 300));
    await page.setInputFiles('#teachShotFile', file);
    await feedHolds(page, 3);
    const answer = (await feed(page)).at(-1);
    assert.deepEqual(errors, []);
    assert.deepEqual([answer.text, answer.src], [CHAT_REPLY, 'cloud']);
    assert.deepEqual(await waits(page), [LOOKING]);
    assert.ok(chat.requests[0].body.image.startsWith('data:image/jpeg;base64,'));
    assert.deepEqual(ms.requests.map((r) => r.path), ['/api/tags'], 'only the start\'s detection');
  } finally {
    ms.release();
    await close();
    await ms.close();
  }
});
