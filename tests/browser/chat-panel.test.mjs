import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { shutdown, readStorage, sceneState } from './lib/harness.mjs';
import {
  openChat, observeChat, stubShell, calls, waits, send, settled, feedHolds, feed, panelOpen, storedChat,
  openFromLauncher,
} from './lib/chat-page.mjs';
import { createChatStandIn, CHAT_REPLY } from '../fixtures/chat-service.mjs';

after(shutdown);

const SEED = "Hey — I'm Pemi. Drop this morning's recovery screen here, or just tell me your number, and I'll read it " +
  "against your own par — not some stranger's baseline. No scrutiny, I promise. What'd your wearable hand you today?";
const OPEN_KEY = 'talvek:pet:teachopen';
const PET_WINDOW = { width: 380, height: 560 };

const chat = createChatStandIn();

const fieldValue = (page) => page.inputValue('#teachInput');
const sendDisabled = (page) => page.evaluate(() => document.getElementById('teachSend').disabled);
const bot = (text, src = null, variant = null) => ({ role: 'bot', variant, text, src, img: null, elements: 0 });
const user = (text) => ({ role: 'user', variant: null, text, src: null, img: null, elements: 0 });

test('a first visit opens the chat only in a viewport wider than 720 px; afterwards the last state is restored', async () => {
  const rows = [
    // viewport, open at the first visit
    [{ width: 1100, height: 720 }, true],
    [{ width: 720, height: 800 }, false],
  ];
  for (const [viewport, wide] of rows) {
    const name = `${viewport.width} px`;
    chat.reset();
    const { page, errors, close } = await openChat({ chat, viewport });
    try {
      const first = { ...(await panelOpen(page)), stored: (await readStorage(page))[OPEN_KEY] };
      if (wide) await page.click('#teachMin');
      else await page.click('#teachTab');
      const toggled = (await readStorage(page))[OPEN_KEY];
      await page.reload();
      const restored = await panelOpen(page);
      const shownFeed = await feed(page);
      assert.deepEqual(errors, [], name);
      assert.deepEqual(first, { open: wide, launcher: !wide, stored: wide ? '1' : '0' }, name);
      assert.equal(toggled, wide ? '0' : '1', name);
      assert.deepEqual(restored, { open: !wide, launcher: wide }, `${name}: restored`);
      assert.deepEqual(shownFeed, wide ? [] : [bot(SEED)], `${name}: the feed fills at the first opening`);
    } finally {
      await close();
    }
  }
});

test('Enter sends, Shift+Enter breaks the line, blank text sends nothing, and a pending reply blocks sending', async () => {
  chat.reset();
  const { page, errors, close } = await openChat({ chat, initScripts: [observeChat] });
  try {
    await send(page, '   \n  ');
    await page.click('#teachSend');
    const blank = { requests: chat.requests.length, feed: await feed(page), field: await fieldValue(page) };

    await page.fill('#teachInput', 'slept badly');
    await page.press('#teachInput', 'Shift+Enter');
    await page.keyboard.type('whoop says 61');
    chat.hold();
    await page.press('#teachInput', 'Enter');
    await page.waitForFunction(() => document.querySelector('#tfeed .wait'));
    await page.keyboard.type('and now?');
    await page.press('#teachInput', 'Enter');
    await page.click('#teachSend', { force: true });
    const held = {
      requests: chat.requests.length, field: await fieldValue(page), disabled: await sendDisabled(page),
      feed: await feed(page),
    };
    chat.release();
    await settled(page);
    const done = { field: await fieldValue(page), disabled: await sendDisabled(page), feed: await feed(page) };
    const focused = await page.evaluate(() => document.activeElement.id);

    assert.deepEqual(errors, []);
    assert.deepEqual(blank, { requests: 0, feed: [bot(SEED)], field: '   \n  ' }, 'blank text stays in the field');
    assert.deepEqual(held.feed, [bot(SEED), user('slept badly\nwhoop says 61'), bot("Pemi's reading…", null, 'wait')]);
    assert.deepEqual([held.requests, held.field, held.disabled], [1, 'and now?', true], 'pending: nothing more is sent');
    assert.deepEqual(done.feed, [bot(SEED), user('slept badly\nwhoop says 61'), bot(CHAT_REPLY, 'cloud')]);
    assert.deepEqual([done.field, done.disabled, focused], ['and now?', false, 'teachInput']);
    const [request] = chat.requests;
    assert.equal(request.contentType, 'application/json');
    assert.deepEqual(request.body, {
      messages: [{ role: 'user', content: 'slept badly\nwhoop says 61' }], persona: 'scores', who: null,
    });
    assert.deepEqual(await storedChat(page), [
      { role: 'user', content: 'slept badly\nwhoop says 61' }, { role: 'assistant', content: CHAT_REPLY },
    ]);
    assert.deepEqual(await waits(page), ["Pemi's reading…"]);
  } finally {
    await close();
  }
});

test('a reply shows markup literally and the orb speaks its cut form', async () => {
  const head = '<b>61</b> & <img src=x onerror="window.__owned=1"> is under your par';
  const reply = head + ' '.repeat(100 - head.length) + '. ' + 'Rest easy today and let it come back on its own'.repeat(5);
  chat.reset();
  chat.setReply(reply);
  const { page, errors, close } = await openChat({ chat, initScripts: [observeChat] });
  try {
    await send(page, '61');
    await feedHolds(page, 3);
    const [, , answer] = await feed(page);
    const spoken = (await calls(page)).filter(([name]) => name === 'say').map(([, text]) => text);
    const owned = await page.evaluate(() => window.__owned ?? null);
    assert.deepEqual(errors, []);
    assert.deepEqual(answer, bot(reply, 'cloud'), 'no element but the tag inside the bubble');
    assert.equal(owned, null);
    assert.deepEqual(spoken.slice(-1), [reply.slice(0, 101)]);
  } finally {
    await close();
  }
});

test('a reload shows the stored history without tags or errors; a stored value that is not a list starts empty', async () => {
  chat.reset();
  const { page, errors, close } = await openChat({ chat });
  try {
    await send(page, '70');
    await feedHolds(page, 3);
    chat.setMode('not_configured');
    await send(page, 'hello?');
    await feedHolds(page, 5);
    const before = await feed(page);
    await page.reload();
    await page.waitForFunction(() => document.querySelectorAll('#tfeed .tmsg').length > 0);
    const after = await feed(page);
    assert.deepEqual(errors, []);
    assert.equal(before[2].src, 'cloud');
    assert.equal(before[4].variant, 'err');
    assert.deepEqual(after, [bot(SEED), user('70'), bot(CHAT_REPLY), user('hello?')]);
  } finally {
    await close();
  }

  for (const raw of ['{"role":"user","content":"hi"}', '[{"role":"user"', '"text"']) {
    const broken = await openChat({ chat, storage: { 'talvek:pet:teachchat': { raw } } });
    const shown = await feed(broken.page);
    await broken.close();
    assert.deepEqual(broken.errors, [], raw);
    assert.deepEqual(shown, [bot(SEED)], raw);
  }
});

test('in the pet the chat starts closed, and opening and closing drive the shell and the scene', async () => {
  chat.reset();
  const { page, errors, server, close } = await openChat({
    chat, query: '?pet', viewport: PET_WINDOW, storage: { [OPEN_KEY]: 1 }, initScripts: [observeChat, stubShell],
  });
  try {
    const atStart = { ...(await panelOpen(page)), calls: await calls(page), stored: (await readStorage(page))[OPEN_KEY] };
    await openFromLauncher(page);
    const opened = { ...(await panelOpen(page)), calls: (await calls(page)).slice(3), ui: await sceneState(page, ['uiOpen']) };

    // Input in the open panel belongs to the panel.
    const rec = (await sceneState(page, ['recovery'])).recovery;
    const briefs = server.requests.length;
    const ops = await page.evaluate(() => window.__shellOps.length);
    const field = await page.locator('#teachInput').boundingBox();
    await page.mouse.move(field.x + 20, field.y - 80);
    await page.mouse.wheel(0, -300);
    await page.keyboard.type('+-s');
    await page.mouse.click(field.x + 20, field.y + 10, { button: 'right' });
    await page.clock.runFor(700);
    const panelInput = {
      recovery: (await sceneState(page, ['recovery'])).recovery, field: await fieldValue(page),
      briefs: server.requests.length - briefs, ops: await page.evaluate((n) => window.__shellOps.slice(n), ops),
    };

    await page.click('#teachMin');
    const closed = { ...(await panelOpen(page)), calls: (await calls(page)).slice(6), ui: await sceneState(page, ['uiOpen']) };

    assert.deepEqual(errors, [], 'refused shell calls are ignored');
    assert.deepEqual(atStart, {
      open: false, launcher: true, stored: '1',
      calls: [['set_interactive', { on: false }], ['setUiOpen', false], ['petChatWindow', false]],
    });
    assert.deepEqual(opened, {
      open: true, launcher: false, ui: { uiOpen: true },
      calls: [['set_interactive', { on: true }], ['setUiOpen', true], ['petChatWindow', true]],
    });
    assert.deepEqual(panelInput, { recovery: rec, field: '+-s', briefs: 0, ops: [] });
    assert.deepEqual(closed, {
      open: false, launcher: true, ui: { uiOpen: false },
      calls: [['set_interactive', { on: false }], ['setUiOpen', false], ['petChatWindow', false]],
    });
  } finally {
    await close();
  }
});

test('in the pet the open chat hides after a quiet minute, waits for a pending reply, and typing restarts the minute', async () => {
  chat.reset();
  const { page, errors, close } = await openChat({ chat, query: '?pet', viewport: PET_WINDOW });
  try {
    const open = async () => (await panelOpen(page)).open;
    await openFromLauncher(page);
    await page.clock.fastForward(59800);
    const before = await open();
    await page.clock.fastForward(300);
    const after = await open();

    await openFromLauncher(page);
    await page.clock.fastForward(40000);
    await page.keyboard.type('7');
    await page.clock.fastForward(40000);
    const restarted = await open();
    await page.clock.fastForward(20100);
    const quietAgain = await open();

    await openFromLauncher(page);
    chat.hold();
    await send(page, '72');
    await page.waitForFunction(() => document.querySelector('#tfeed .wait'));
    await page.clock.fastForward(61000);
    const pendingAtMinute = await open();
    chat.release();
    await settled(page);
    const answered = await open();
    await page.clock.fastForward(60100);
    const afterAnswer = await open();

    assert.deepEqual(errors, []);
    assert.deepEqual([before, after], [true, false], 'closes at 60 s');
    assert.deepEqual([restarted, quietAgain], [true, false], 'typing restarts the minute');
    assert.deepEqual([pendingAtMinute, answered], [true, true], 'never while a reply is pending');
    assert.equal(afterAnswer, false, 'a minute after a reply that outlasted the countdown');
  } finally {
    await close();
  }
});
