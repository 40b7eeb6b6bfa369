import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { shutdown, sceneState, screenshot } from './lib/harness.mjs';
import { shellSetup, fakeShell } from './lib/fake-shell.mjs';
import { readPng, pixel } from './lib/orb-pixels.mjs';
import { stubShell, calls, openFromLauncher, finishTransitions } from './lib/chat-page.mjs';
import { openSettings, clickGear, card, cardOpen } from './lib/settings-page.mjs';
import { observePemi } from './lib/pemi-calls.mjs';

after(shutdown);

const PINNED = "Pinned — I'll stay right here. Double-click to set me free.";
const FREED = 'Free to roam again. Double-click to pin me down.';
const MEMBERS = ['applySkin', 'applyTheme', 'applyFocus', 'setLapPace', 'setRecovery', 'setOpacity', 'setFrozen', 'setUiOpen'];

const said = (page) => page.evaluate(() => document.querySelector('#bubble .txt').textContent);
// A press on the page's empty top-left corner, outside the card and the gear.
const pressOutside = (page) => page.mouse.click(4, 4);

test('at start the card is closed, shows the stored look and tells neither the shell nor the scene anything', async () => {
  const { page, errors, close } = await openSettings({
    query: '?pet',
    storage: {
      'talvek:pet:skin': 'jelly', 'talvek:pet:theme': 'dusk', 'talvek:pet:focus': 'motion', 'talvek:pet:lappace': 'hour',
      'talvek:pet:opacity': 0.857, 'talvek:pet:rec': 64, 'talvek:pet:frozen': true,
    },
    initScripts: [[observePemi, ['setUiOpen']], stubShell],
  });
  try {
    const shown = await card(page);
    assert.deepEqual(errors, []);
    assert.deepEqual(shown, {
      open: false, hidden: 'true', expanded: null,
      skin: 'jelly', theme: 'dusk', focus: 'motion', pace: 'hour',
      rec: ['64', '64'], presence: ['86', '86%'], pin: [true, 'true'],
    });
    assert.deepEqual(await calls(page), [['set_interactive', { on: false }], ['setUiOpen', false]], "only the chat's closed start");
  } finally {
    await close();
  }
});

test('the gear, the close button, Escape and a press outside open and close the card; every opening shows the look as it is then', async () => {
  const { page, errors, close } = await openSettings({ query: '?pet', initScripts: [[observePemi, ['setUiOpen']], stubShell] });
  try {
    const start = (await calls(page)).length;
    const orb = { x: 180, y: 210 };
    await page.mouse.move(orb.x, orb.y);
    await page.mouse.wheel(0, -100);
    await page.clock.runFor(50);
    const { recovery } = await sceneState(page, ['recovery']);
    assert.equal(recovery, 82, 'the wheel on the orb raised the score');

    await clickGear(page);
    const opened = await card(page);
    await page.click('#psetClose');
    const byButton = await cardOpen(page);
    await clickGear(page);
    await page.keyboard.press('Escape');
    const byEscape = await cardOpen(page);
    await clickGear(page);
    // The wheel over the open card scrolls it and leaves the score alone.
    const box = await page.locator('#pset').boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.wheel(0, 200);
    const scrolled = await page.waitForFunction(() => document.getElementById('pset').scrollTop > 0, null, { timeout: 5000 })
      .then(() => true, () => false);
    const afterWheel = { ...(await sceneState(page, ['recovery'])), scrolled };
    await pressOutside(page);
    const byPress = await card(page);

    assert.deepEqual(errors, []);
    assert.deepEqual([opened.open, opened.hidden, opened.expanded, opened.rec], [true, 'false', 'true', ['82', '82']]);
    assert.deepEqual([byButton, byEscape], [false, false]);
    assert.deepEqual(afterWheel, { recovery: 82, scrolled: true });
    assert.deepEqual([byPress.open, byPress.hidden, byPress.expanded], [false, 'true', 'false']);
    const toggles = (await calls(page)).slice(start);
    const expected = [true, false, true, false, true, false].flatMap((on) => [['set_interactive', { on }], ['setUiOpen', on]]);
    assert.deepEqual(toggles, expected, 'every opening and closing goes through the panel-open accounting');
  } finally {
    await close();
  }
});

test('in the browser page the gear toggles the card, which sits above it, and the page has no window to tell', async () => {
  const { page, errors, close } = await openSettings({ initScripts: [[observePemi, ['setUiOpen']]] });
  try {
    const start = (await calls(page)).length;
    await clickGear(page);
    const opened = await cardOpen(page);
    const [gear, panel] = await Promise.all(['#psetGear', '#pset'].map((s) => page.locator(s).boundingBox()));
    await clickGear(page);
    const toggled = await cardOpen(page);
    await clickGear(page);
    await pressOutside(page);
    const pressed = await cardOpen(page);

    assert.deepEqual(errors, []);
    assert.deepEqual([opened, toggled, pressed], [true, false, false]);
    assert.ok(panel.y + panel.height <= gear.y, `the card opens above the gear: ${JSON.stringify([panel, gear])}`);
    assert.deepEqual((await calls(page)).slice(start), []);
  } finally {
    await close();
  }
});

test('each control calls its member of window.Pemi and the card then shows the outcome', async () => {
  const { page, errors, close } = await openSettings({ query: '?pet', initScripts: [[observePemi, MEMBERS]] });
  try {
    await clickGear(page);
    const steps = [
      // action, the call it makes, what the card then shows (a subset)
      [() => page.click('[data-skin=fuzzy]'), ['applySkin', 'fuzzy'], { skin: 'fuzzy' }],
      [() => page.click('[data-theme=amber]'), ['applyTheme', 'amber'], { theme: 'amber' }],
      [() => page.click('[data-focus=motion]'), ['applyFocus', 'motion'], { focus: 'motion', pace: 'minute' }],
      [() => page.click('[data-pace=hour]'), ['setLapPace', 'hour'], { pace: 'hour' }],
      [() => page.click('[data-focus=breathe]'), ['applyFocus', 'breathe'], { focus: 'breathe', pace: 'hidden' }],
      [() => page.fill('#psetRec', '45'), ['setRecovery', 45], { rec: ['45', '45'] }],
      [() => page.fill('#psetOpacity', '50'), ['setOpacity', 0.5], { presence: ['50', '50%'] }],
      [() => page.click('#psetPin'), ['setFrozen', true], { pin: [true, 'true'] }],
    ];
    for (const [act, call, shows] of steps) {
      const before = (await calls(page)).length;
      await act();
      const made = (await calls(page)).slice(before);
      const shown = await card(page);
      const label = JSON.stringify(call);
      assert.deepEqual(made, [call], label);
      assert.deepEqual(Object.fromEntries(Object.keys(shows).map((k) => [k, shown[k]])), shows, label);
      assert.equal(shown.open, true, `${label}: the card stays open`);
    }
    const pinnedLine = await said(page);
    await page.click('#psetPin');
    const freed = { pin: (await card(page)).pin, line: await said(page) };
    const look = await page.evaluate(() => window.Pemi.getLook());

    assert.deepEqual(errors, []);
    assert.equal(pinnedLine, PINNED);
    assert.deepEqual(freed, { pin: [false, 'false'], line: FREED });
    assert.deepEqual(look, {
      skin: 'fuzzy', theme: 'amber', frozen: false, focus: 'breathe', lapPace: 'hour', opacity: 0.5, recovery: 45,
    });
  } finally {
    await close();
  }
});

test('the "s" key toggles the card in the pet, except from a text field or a range, and never in the browser page', async () => {
  const pet = await openSettings({ query: '?pet' });
  try {
    const { page, errors } = pet;
    await page.keyboard.press('s');
    const fromPage = await cardOpen(page);
    await page.keyboard.press('s');
    const again = await cardOpen(page);

    await clickGear(page);
    await page.focus('#psetOpacity');
    await page.keyboard.press('s');
    const fromRange = { open: await cardOpen(page), value: await page.inputValue('#psetOpacity') };
    await page.focus('[data-skin=orb]');
    await page.keyboard.press('s');
    const fromButton = await cardOpen(page);

    await openFromLauncher(page);
    await page.focus('#teachInput');
    await page.keyboard.press('s');
    const fromChat = { open: await cardOpen(page), typed: await page.inputValue('#teachInput') };

    assert.deepEqual(errors, []);
    assert.deepEqual([fromPage, again], [true, false], 'the page has the focus');
    assert.deepEqual(fromRange, { open: true, value: '85' }, 'a range has the focus');
    assert.equal(fromButton, false, "a button of the card has the focus: it closes");
    assert.deepEqual(fromChat, { open: false, typed: 's' }, "typing in the chat's field");
  } finally {
    await pet.close();
  }

  const browser = await openSettings();
  try {
    await browser.page.keyboard.press('s');
    assert.equal(await cardOpen(browser.page), false);
    assert.deepEqual(browser.errors, []);
  } finally {
    await browser.close();
  }
});

test('with the chat open in the pet, the card opens and closes over it and the chat stays clickable', async () => {
  const { page, errors, close } = await openSettings({ query: '?pet', initScripts: [[observePemi, ['setUiOpen']], stubShell] });
  try {
    await openFromLauncher(page);
    // The chat covers the gear; the key opens the card, from outside the field.
    await page.click('.teach-head .t-title');
    const start = (await calls(page)).length;
    await page.keyboard.press('s');
    const overChat = await cardOpen(page);
    await page.keyboard.press('Escape');
    const accounting = (await calls(page)).slice(start);
    const ui = await sceneState(page, ['uiOpen']);
    const field = await page.locator('#teachInput').boundingBox();
    const hit = await page.evaluate(([x, y]) => document.elementFromPoint(x, y)?.id, [field.x + 10, field.y + 10]);
    await page.mouse.click(field.x + 10, field.y + 10);
    await page.keyboard.type('still here');

    assert.deepEqual(errors, []);
    assert.equal(overChat, true);
    assert.deepEqual(accounting, [
      ['set_interactive', { on: true }], ['setUiOpen', true],
      ['set_interactive', { on: true }], ['setUiOpen', true],
    ], 'closing the card over the open chat keeps the window interactive');
    assert.deepEqual(ui, { uiOpen: true });
    assert.equal(hit, 'teachInput');
    assert.equal(await page.inputValue('#teachInput'), 'still here');
  } finally {
    await close();
  }
});

// Where the open card lies, measured from each side of the page.
const cardBox = (page) => page.evaluate(() => {
  const r = document.getElementById('pset').getBoundingClientRect();
  return { left: r.left, top: r.top, right: innerWidth - r.right, bottom: innerHeight - r.bottom, width: r.width, height: r.height };
});

test('the card as it looks: centred in the pet window, above the gear in the browser, its corner in a narrow page', async () => {
  const rows = [
    // name, options, where the card lies
    ['settings-pet', { query: '?pet' }, (b) => [Math.abs(b.left - b.right) < 1, Math.abs(b.top - b.bottom) < 1, b.width]],
    ['settings-browser', {}, (b) => [b.left, b.bottom, b.width]],
    ['settings-browser-narrow', { viewport: { width: 400, height: 800 } }, (b) => [b.right, b.top, b.width]],
  ];
  const expected = { 'settings-pet': [true, true, 236], 'settings-browser': [18, 70, 244], 'settings-browser-narrow': [18, 64, 244] };
  for (const [name, opts, where] of rows) {
    const { page, errors, close } = await openSettings({ ...opts, storage: { 'talvek:pet:teachopen': 0 } });
    try {
      await page.clock.runFor(300);
      await clickGear(page);
      const box = await cardBox(page);
      const img = readPng(await screenshot(page, name));
      assert.deepEqual(errors, [], name);
      assert.deepEqual(where(box), expected[name], name);
      // The card is painted, opaque, where it lies.
      const [r, g, b, a] = pixel(img, Math.round(box.left + box.width / 2), Math.round(box.top + 6));
      assert.deepEqual([r, g, b, a], [16, 17, 20, 255], `${name}: the card's head`);
    } finally {
      await close();
    }
  }
});

test('in the smallest pet window the card is clipped by the window and never resizes it', async () => {
  const { page, errors, close } = await openSettings({
    viewport: { width: 96, height: 112 },
    storage: { 'talvek:pet:size': 96 },
    initScripts: [shellSetup({ size: { w: 96, h: 112 } }), fakeShell],
  });
  try {
    const sizesBefore = await page.evaluate(() => window.__fakeShell.sizes.length);
    await page.keyboard.press('s');
    await finishTransitions(page);
    const open = await cardOpen(page);
    const box = await cardBox(page);
    await screenshot(page, 'settings-pet-smallest');
    await page.keyboard.press('s');
    const shell = await page.evaluate(() => ({ sizes: window.__fakeShell.sizes.length, w: window.__fakeShell.w, h: window.__fakeShell.h }));

    assert.deepEqual(errors, []);
    assert.equal(open, true);
    assert.ok(box.left < 0 && box.right < 0, `the card runs past both sides: ${JSON.stringify(box)}`);
    assert.deepEqual(shell, { sizes: sizesBefore, w: 96, h: 112 });
  } finally {
    await close();
  }
});
