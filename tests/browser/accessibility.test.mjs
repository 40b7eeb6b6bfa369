import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, shutdown, advance, REPO_DIR } from './lib/harness.mjs';
import { pauseClock } from './lib/orb-gl.mjs';
import { finishTransitions } from './lib/chat-page.mjs';
import { fakeShell, shellSetup } from './lib/fake-shell.mjs';
import { recordLines, said } from './lib/said-lines.mjs';
import { readFile } from 'node:fs/promises';
import path from 'node:path';

// What a keyboard and a screen reader meet: where the focus goes, what the
// accessibility tree holds, what the announcer says, where the in-orb
// controls sit when the window is tucked, and axe-core's verdict.

after(shutdown);

const AXE = readFile(path.join(REPO_DIR, 'node_modules', 'axe-core', 'axe.min.js'), 'utf8');

// Colours the page's design fixes below the contrast axe asks for; nothing
// else is let through.
const AXE_ALLOWED = [
  ['color-contrast', '.teach-foot', "the chat's footer keeps its quiet #565b64 by design"],
  ['color-contrast', '.pset-foot', "the settings card's footer keeps its quiet #565b64 by design"],
  ['color-contrast', '.t-dl-cav', "the download caveat keeps its quiet #565b64 by design"],
  ['color-contrast', '#hint', 'the first-visit hint keeps its quiet #5c616b by design'],
  ['color-contrast', '.note', 'the prototype note keeps its quiet #565b64 by design'],
  ['label-content-name-mismatch', '#teachMode', 'the mode chip keeps its fixed name; what it shows is its description'],
];

// Init script, before the fake clock is installed: the page's real timers,
// for axe, which waits on timers of its own while the page's clock stands still.
function keepRealTimers() {
  window.__realTimers = { setTimeout: window.setTimeout.bind(window), clearTimeout: window.clearTimeout.bind(window) };
}

// axe-core's run over the whole page, on the real timers; the page's own
// clock (and so its frame loop) stays paused meanwhile.
function runAxe(page) {
  return page.evaluate(async () => {
    const fake = { setTimeout: window.setTimeout, clearTimeout: window.clearTimeout };
    Object.assign(window, window.__realTimers);
    try {
      return await window.axe.run(document, { resultTypes: ['violations'] });
    } finally {
      Object.assign(window, fake);
    }
  });
}

async function open(opts = {}) {
  const opened = await openPage({ clock: true, ...opts });
  await pauseClock(opened.page);
  await opened.page.clock.runFor(100);
  return opened;
}

// The focused element as a short name: its id, else its tag and data attribute.
const focused = (page) => page.evaluate(() => {
  const a = document.activeElement;
  if (!a || a === document.body) return 'body';
  if (a.id) return a.id;
  const data = Object.entries(a.dataset).map(([k, v]) => `[data-${k}=${v}]`).join('');
  return a.tagName.toLowerCase() + data;
});

const chatOpen = (page) => page.evaluate(() => !document.getElementById('teach').classList.contains('closed'));
const cardOpen = (page) => page.evaluate(() => !document.getElementById('pset').classList.contains('closed'));

// A step is a key to press, or the shell's `pemi:chat` event; after each, the
// focus is where the row says (and the panels are open or closed as it says).
const KEY_PATHS = [
  ['Tab walks the pet: the orb, the gear, the launcher', [
    ['Tab', 'scene'], ['Tab', 'psetGear'], ['Tab', 'teachTab'], ['Shift+Tab', 'psetGear'],
  ]],
  ['pemi:chat opens the chat with its field focused; Tab and Shift+Tab walk the chat in order', [
    ['pemi:chat', 'teachInput', { chat: true }], ['Tab', 'teachSend'], ['Shift+Tab', 'teachInput'],
    ['Shift+Tab', 'teachShot'], ['Shift+Tab', 'tfeed'], ['Shift+Tab', 'teachMin'], ['Shift+Tab', 'teachMode'],
  ]],
  ['pemi:chat on an open chat focuses its field again', [
    ['pemi:chat', 'teachInput', { chat: true }], ['Shift+Tab', 'teachShot'], ['pemi:chat', 'teachInput', { chat: true }],
  ]],
  ['the launcher opens the chat; Escape closes it and gives the focus back to the launcher', [
    ['Tab', 'scene'], ['Tab', 'psetGear'], ['Tab', 'teachTab'], ['Enter', 'teachInput', { chat: true }],
    ['Shift+Tab', 'teachShot'], ['Escape', 'teachTab', { chat: false }],
  ]],
  ['Escape closes a chat the desktop opened and gives the focus to the orb', [
    ['pemi:chat', 'teachInput', { chat: true }], ['Escape', 'scene', { chat: false }],
  ]],
  ['the gear opens the card; Tab and Shift+Tab walk it; Escape closes it back to the gear', [
    ['Tab', 'scene'], ['Tab', 'psetGear'], ['Enter', 'psetGear', { card: true }], ['Tab', 'psetClose'],
    ['Tab', 'psetRec'], ['Tab', 'button[data-skin=orb]'], ['Tab', 'button[data-skin=fuzzy]'],
    ['Shift+Tab', 'button[data-skin=orb]'], ['Escape', 'psetGear', { card: false }],
  ]],
  ['"s" on the orb opens the card with the focus inside; Escape gives it back to the orb', [
    ['Tab', 'scene'], ['s', 'psetClose', { card: true }], ['Tab', 'psetRec'], ['Escape', 'scene', { card: false }],
  ]],
  ['Escape in the chat leaves the settings card alone, and the other way round', [
    ['pemi:chat', 'teachInput', { chat: true }], ['Escape', 'scene', { chat: false }], ['s', 'psetClose', { card: true }],
    ['Escape', 'scene', { card: false, chat: false }],
  ]],
];

// Back to the page as it starts, without loading it again: both panels
// closed and the keyboard's starting point before the orb.
function startOver(page) {
  return page.evaluate(() => {
    if (!document.getElementById('teach').classList.contains('closed')) document.getElementById('teachMin').click();
    if (!document.getElementById('pset').classList.contains('closed')) document.getElementById('psetClose').click();
    const stage = document.getElementById('stage');
    stage.tabIndex = -1;
    stage.focus();
    stage.blur();
    stage.removeAttribute('tabindex');
  });
}

test('keyboard paths: where the focus lands after each key', async () => {
  const { page, errors, close } = await open({ query: '?pet' });
  const failed = [];
  for (const [name, steps] of KEY_PATHS) {
    await startOver(page);
    const seen = [];
    const wanted = [];
    for (const [step, want, panels = {}] of steps) {
      if (step === 'pemi:chat') await page.evaluate(() => window.dispatchEvent(new Event('pemi:chat')));
      else await page.keyboard.press(step);
      // The chat focuses its field a moment after opening.
      if (step === 'pemi:chat' || panels.chat === true) await page.clock.runFor(100);
      const state = { focus: await focused(page) };
      for (const panel of Object.keys(panels)) state[panel] = await (panel === 'chat' ? chatOpen : cardOpen)(page);
      seen.push(`${step} → ${JSON.stringify(state)}`);
      wanted.push(`${step} → ${JSON.stringify({ focus: want, ...panels })}`);
    }
    if (JSON.stringify(seen) !== JSON.stringify(wanted)) failed.push({ name, seen, wanted });
  }
  await close();
  assert.deepEqual(failed, []);
  assert.deepEqual(errors, []);
});

test('the focus ring shows on every stop of the keyboard, and the gear and launcher show while either holds the focus', async () => {
  const { page, close } = await open({ query: '?pet' });
  await advance(page, 4500, 300); // no recent activity: the in-orb controls are hidden
  const looks = () => page.evaluate(() => {
    const shown = (id) => {
      const style = getComputedStyle(document.getElementById(id));
      return style.display !== 'none' && style.opacity === '1' && style.pointerEvents !== 'none';
    };
    const ring = getComputedStyle(document.getElementById('stage'), '::after').opacity;
    const a = document.activeElement;
    return {
      gear: shown('psetGear'),
      launcher: shown('teachTab'),
      outline: a && a !== document.body && a.id !== 'scene' ? getComputedStyle(a).outlineStyle : null,
      orbRing: ring,
    };
  });
  const hidden = false;
  const shown = true;
  const rows = [];
  await finishTransitions(page);
  rows.push(['at rest', await looks(), { gear: hidden, launcher: hidden, outline: null, orbRing: '0' }]);
  await page.keyboard.press('Tab');
  await finishTransitions(page);
  rows.push(['orb focused', await looks(), { gear: hidden, launcher: hidden, outline: null, orbRing: '0.9' }]);
  await page.keyboard.press('Tab');
  await finishTransitions(page);
  rows.push(['gear focused', await looks(), { gear: shown, launcher: shown, outline: 'solid', orbRing: '0' }]);
  await page.keyboard.press('Tab');
  await finishTransitions(page);
  rows.push(['launcher focused', await looks(), { gear: shown, launcher: shown, outline: 'solid', orbRing: '0' }]);
  await page.keyboard.press('Enter');
  await page.clock.runFor(100);
  await page.keyboard.press('Shift+Tab');
  // The open chat keeps the gear shown (a panel is up); the launcher is out of the way.
  rows.push(['in the chat', await looks(), { gear: shown, launcher: hidden, outline: 'solid', orbRing: '0' }]);
  await close();
  for (const [name, got, want] of rows) assert.deepEqual(got, want, name);
});

test('Enter and Space on the focused orb poke it as a tap does; other keys do not', async () => {
  const { page, errors, close } = await open({ query: '?pet', initScripts: [recordLines] });
  await page.keyboard.press('Tab');
  assert.equal(await focused(page), 'scene');
  const pokes = [];
  for (const key of ['Enter', 'Space', 'a', 'Shift+Tab']) {
    if (key === 'Shift+Tab') await page.focus('#scene');
    const before = (await said(page)).length;
    await page.keyboard.press(key);
    // A poke lights the body at full flash at once; no frame has run since the key.
    const flash = await page.evaluate(() => window.__PEMI_DEBUG__.S.pokeFlash);
    pokes.push([key, (await said(page)).length - before, flash === 1]);
    await page.clock.runFor(100); // frames dim the flash again
  }
  await close();
  assert.deepEqual(pokes, [['Enter', 1, true], ['Space', 1, true], ['a', 0, false], ['Shift+Tab', 0, false]]);
  assert.deepEqual(errors, []);
});

// The accessibility tree as Chromium gives it to assistive technology: the
// nodes that are not ignored, as [role, name].
async function exposed(page) {
  const cdp = await page.context().newCDPSession(page);
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  return nodes.filter((n) => !n.ignored).map((n) => [n.role?.value, n.name?.value ?? '']);
}

const has = (tree, role, name) => tree.some(([r, n]) => r === role && (name instanceof RegExp ? name.test(n) : n === name));

// The orb's node alone: [role, name].
async function orbNode(page) {
  const cdp = await page.context().newCDPSession(page);
  const { root } = await cdp.send('DOM.getDocument', { depth: 0 });
  const { nodeId } = await cdp.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#scene' });
  const { nodes } = await cdp.send('Accessibility.getPartialAXTree', { nodeId, fetchRelatives: false });
  await cdp.detach();
  return [nodes[0].role?.value, nodes[0].name?.value];
}

test("the orb is an image named for Pemi's mood and recovery; what is not shown is not exposed", async () => {
  const { page, close } = await open({ query: '?pet' });
  const names = [];
  const rest = await exposed(page);
  names.push(await orbNode(page));
  await page.evaluate(() => window.Pemi.setRecovery(30));
  names.push(await orbNode(page));
  await page.evaluate(() => window.Pemi.feed({ recovery: 85, source: 'Oura' }));
  names.push(await orbNode(page));
  await page.evaluate(() => window.dispatchEvent(new Event('pemi:chat')));
  await page.clock.runFor(100);
  const chat = await exposed(page);
  await close();

  assert.deepEqual(names, [['image', 'Pemi, steady, recovery 78'], ['image', 'Pemi, low, recovery 30'], ['image', 'Pemi, rested, recovery 85']]);
  const HIDDEN_AT_REST = [
    ['button', 'Send'], ['textbox', 'Message Pemi'], ['button', 'Minimise chat'], ['log', 'Conversation'],
    ['button', 'Close settings'], ['slider', "Today's recovery score"], ['dialog', 'Pemi settings'],
    ['group', "Pemi's status"], ['group', 'Recovery read-out'], ['slider', 'Recovery'], ['StaticText', /Three\.js/],
    ['StaticText', /hand me a recovery screen/],
  ];
  for (const [role, name] of HIDDEN_AT_REST) assert.ok(!has(rest, role, name), `at rest in the pet: no ${role} ${name}`);
  for (const [role, name] of [['button', 'Pemi settings'], ['button', 'Talk to Pemi'], ['status', '']]) {
    assert.ok(has(rest, role, name), `at rest in the pet: ${role} ${name}`);
  }
  for (const [role, name] of [['button', 'Send'], ['textbox', 'Message Pemi'], ['log', 'Conversation']]) {
    assert.ok(has(chat, role, name), `open chat: ${role} ${name}`);
  }
  assert.ok(!has(chat, 'button', 'Talk to Pemi'), 'open chat: the launcher is gone');

  const browserPage = await open();
  const tree = await exposed(browserPage.page);
  await browserPage.close();
  for (const [role, name] of [['group', "Pemi's status"], ['group', 'Where the read came from'], ['group', 'Recovery read-out'], ['image', /^Pemi, /]]) {
    assert.ok(has(tree, role, name), `browser page: ${role} ${name}`);
  }
});

test('every line Pemi says is announced once, politely, and not while the open chat speaks for itself', async () => {
  const { page, close } = await open({ query: '?pet' });
  await page.evaluate(() => {
    const region = document.getElementById('announce');
    window.__told = [];
    new MutationObserver(() => window.__told.push(region.textContent)).observe(region, { childList: true, subtree: true, characterData: true });
  });
  const focusBefore = await focused(page);
  const region = () => page.evaluate(() => {
    const r = document.getElementById('announce');
    return { role: r.getAttribute('role'), live: r.getAttribute('aria-live'), text: r.textContent, told: window.__told.slice() };
  });
  await page.evaluate(() => window.Pemi.say('Stand-up in five'));
  const first = await region();
  await page.evaluate(() => window.Pemi.say('Stand-up in five'));
  const again = await region();
  await page.evaluate(() => window.dispatchEvent(new Event('pemi:chat')));
  await page.clock.runFor(100);
  await page.evaluate(() => window.Pemi.say('A reply the feed already reads'));
  const whileChat = await region();
  const bubble = await page.evaluate(() => document.querySelector('#bubble .txt').textContent);
  const focusAfter = await focused(page);
  await page.keyboard.press('Escape');
  await page.evaluate(() => window.Pemi.say(''));
  await page.evaluate(() => window.Pemi.say('Back in the corner'));
  const closed = await region();
  await close();

  assert.deepEqual([first.role, first.live, first.text, first.told], ['status', 'polite', 'Stand-up in five', ['Stand-up in five']]);
  assert.deepEqual(again.told, ['Stand-up in five', 'Stand-up in five'], 'a line said twice is told twice');
  assert.equal(bubble, 'A reply the feed already reads');
  assert.deepEqual(whileChat.told, again.told, 'the open chat speaks for itself');
  assert.deepEqual(closed.told, [...again.told, 'Back in the corner']);
  assert.equal(focusBefore, 'body');
  assert.equal(focusAfter, 'teachInput', 'telling a line never moves the focus');
});

// The window tucked against the named edges of a 1920 × 1080 monitor, its
// centre 44 px inside them.
const TUCKS = [
  ['bottom-right corner (the start)', 1920 - 44, 1080 - 44],
  ['right edge', 1920 - 44, 540],
  ['left edge', 44, 540],
  ['top edge', 960, 44],
  ['top-left corner', 44, 44],
  ['top-right corner', 1920 - 44, 44],
  ['bottom-left corner', 44, 1080 - 44],
];

test('tucked at any edge or corner, the launcher and the gear sit on the screen and apart; untucked, where the stylesheet puts them', async () => {
  const { page, errors, close } = await open({ viewport: { width: 360, height: 420 }, initScripts: [shellSetup(), fakeShell] });
  await advance(page, 300, 300); // the boot's tuck into the corner
  const place = async (cx, cy) => {
    await page.evaluate(([x, y]) => {
      window.__fakeShell.x = x - 180;
      window.__fakeShell.y = y - 210;
      window.dispatchEvent(new Event('pemi:window-placed'));
    }, [cx, cy]);
    await page.clock.runFor(100);
  };
  const boxes = () => page.evaluate(() => {
    const box = (id) => {
      const r = document.getElementById(id).getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
    };
    return { launcher: box('teachTab'), gear: box('psetGear') };
  });
  const bad = [];
  for (const [name, cx, cy] of TUCKS) {
    await place(cx, cy);
    const b = await boxes();
    // The screen's edges in the window's CSS pixels.
    const screen = { left: 180 - cx, right: 1920 + 180 - cx, top: 210 - cy, bottom: 1080 + 210 - cy };
    for (const [which, r] of Object.entries(b)) {
      const on = r.left >= Math.max(0, screen.left) && r.right <= Math.min(360, screen.right) &&
        r.top >= Math.max(0, screen.top) && r.bottom <= Math.min(420, screen.bottom);
      if (!on) bad.push(`${name}: the ${which} at ${JSON.stringify(r)} is off the screen ${JSON.stringify(screen)}`);
    }
    const apart = b.launcher.right <= b.gear.left || b.gear.right <= b.launcher.left ||
      b.launcher.bottom <= b.gear.top || b.gear.bottom <= b.launcher.top;
    if (!apart) bad.push(`${name}: the launcher and the gear overlap`);
  }
  await place(960, 540);
  const free = await boxes();
  const inline = await page.evaluate(() => [document.getElementById('teachTab').style.cssText, document.getElementById('psetGear').style.cssText]);
  await close();
  assert.deepEqual(bad, []);
  assert.deepEqual(inline, ['', ''], 'untucked, nothing overrides the stylesheet');
  assert.deepEqual(free, {
    launcher: { left: 97.1875, top: 100.796875, right: 127.1875, bottom: 130.796875 },
    gear: { left: 232.8125, top: 100.796875, right: 262.8125, bottom: 130.796875 },
  });
  assert.deepEqual(errors, []);
});

test('axe-core finds no serious or critical violation at rest, with the chat open and with the settings card open', async () => {
  const axe = await AXE;
  const found = [];
  const states = [];
  for (const query of ['?pet', '']) {
    const { page, close } = await open({ query, initScripts: [keepRealTimers] });
    await page.addScriptTag({ content: axe });
    const steps = [
      ['at rest', async () => {}],
      ['chat open', async () => {
        await page.evaluate(() => window.dispatchEvent(new Event('pemi:chat')));
        await page.clock.runFor(100);
      }],
      ['settings open', async () => {
        await page.keyboard.press('Escape');
        await page.evaluate(() => document.getElementById('psetGear').click());
      }],
    ];
    for (const [state, reach] of steps) {
      await reach();
      states.push([query || 'browser', state, await chatOpen(page), await cardOpen(page)]);
      await finishTransitions(page);
      const { violations } = await runAxe(page);
      for (const v of violations) {
        if (v.impact !== 'serious' && v.impact !== 'critical') continue;
        for (const node of v.nodes) {
          const target = node.target.join(' ');
          if (AXE_ALLOWED.some(([rule, selector]) => rule === v.id && target === selector)) continue;
          found.push(`${query || 'browser'} ${state}: ${v.impact} ${v.id} ${target}`);
        }
      }
    }
    await close();
  }
  // [page, state, chat open, card open]: the wide browser page starts with its chat open.
  assert.deepEqual(states, [
    ['?pet', 'at rest', false, false], ['?pet', 'chat open', true, false], ['?pet', 'settings open', false, true],
    ['browser', 'at rest', true, false], ['browser', 'chat open', true, false], ['browser', 'settings open', false, true],
  ]);
  assert.deepEqual(found, []);
});
