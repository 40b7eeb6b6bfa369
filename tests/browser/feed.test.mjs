import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useBriefService, openServed, state, bubble, waitForBubble } from './lib/service-page.mjs';
import { advance } from './lib/harness.mjs';
import { randomZero, recordLines, said } from './lib/said-lines.mjs';
import { fakeShell, shellSetup } from './lib/fake-shell.mjs';
import { LINES } from '../../web/src/lib/lines.js';

const MINUTE = 60000;
const FULL_TANK = 'Sleep ran deep and your heart settled early — full tank today.';

const svc = useBriefService();

const settled = (page) => page.waitForFunction(() => !window.__PEMI_DEBUG__.S.fetching && document.getElementById('chipSrc').textContent !== '');

// A pet page whose load brief has settled, with the stand-in's log cleared.
async function openPet(opts = {}) {
  svc.setMode('live');
  const opened = await openServed(svc.origin, { query: '?pet', clock: true, initScripts: [recordLines], ...opts });
  await settled(opened.page);
  svc.requests.length = 0;
  return opened;
}

test('a feed sets the score, speaks one read, names the wearable and asks for a brief 550 ms later', async () => {
  const { page, errors, close } = await openPet();
  try {
    await page.evaluate(() => window.Pemi.feed({ recovery: 90, source: 'Oura', hrv: 55, mood: 'stray' }));
    const fed = {
      ...(await state(page, 'recovery', 'fedMetrics', 'WEARABLE')),
      bubble: await bubble(page),
      chip: await page.evaluate(() => document.getElementById('chipLabel').textContent),
    };
    await advance(page, 549, 0);
    const before = svc.requests.length;
    await advance(page, 1, 0);
    await page.waitForFunction(() => !window.__PEMI_DEBUG__.S.fetching);

    assert.deepEqual(fed, {
      recovery: 90, fedMetrics: { hrv: 55 }, WEARABLE: 'oura',
      bubble: { shown: true, text: FULL_TANK }, chip: 'Pemi · reading your Oura',
    });
    assert.equal(before, 0);
    assert.deepEqual(svc.requests.map((r) => r.body), [{ wearable: 'oura', metrics: { recovery: 90, hrv: 55 } }]);
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

test('metrics that are not numbers are dropped, and a feed without recovery says nothing but still refreshes', async () => {
  const { page, close } = await openPet();
  try {
    const spoken = await said(page);
    await page.evaluate(() => window.Pemi.feed({ hrv: '55', sleep: 7.5 }));
    const textHrv = await state(page, 'fedMetrics', 'recovery');
    await advance(page, 600, 0);
    await page.waitForFunction(() => !window.__PEMI_DEBUG__.S.fetching);
    await page.evaluate(() => window.Pemi.feed({ source: 'Garmin' }));
    const noMetrics = await state(page, 'fedMetrics', 'WEARABLE');
    await advance(page, 600, 0);
    await page.waitForFunction(() => !window.__PEMI_DEBUG__.S.fetching);

    assert.deepEqual(textHrv, { fedMetrics: { sleep: 7.5 }, recovery: 78 });
    assert.deepEqual(noMetrics, { fedMetrics: {}, WEARABLE: 'garmin' });
    assert.deepEqual(await said(page), spoken, 'no line');
    assert.deepEqual(svc.requests.map((r) => r.body), [
      { wearable: 'whoop', metrics: { recovery: 78, sleep: 7.5 } },
      { wearable: 'garmin', metrics: { recovery: 78 } },
    ]);
  } finally {
    await close();
  }
});

test('feeding nothing, or a plain text, changes nothing and asks for nothing', async () => {
  const { page, close } = await openPet();
  try {
    await page.evaluate(() => window.Pemi.feed({ hrv: 50 }));
    await advance(page, 600, 0);
    await page.waitForFunction(() => !window.__PEMI_DEBUG__.S.fetching);
    svc.requests.length = 0;
    const before = { ...(await state(page, 'fedMetrics', 'WEARABLE', 'recovery')), said: await said(page) };
    await page.evaluate(() => {
      for (const nothing of [undefined, null, 'recovery 90', 90, [{ recovery: 90 }]]) window.Pemi.feed(nothing);
    });
    await advance(page, 1000, 0);
    assert.deepEqual({ ...(await state(page, 'fedMetrics', 'WEARABLE', 'recovery')), said: await said(page) }, before);
    assert.deepEqual(svc.requests, []);
  } finally {
    await close();
  }
});

test('the calendar keeps the soonest event still ahead; only past ones leave none', async () => {
  const { page, close } = await openPet();
  try {
    const next = await page.evaluate(() => {
      const S = window.__PEMI_DEBUG__.S;
      const now = Date.now();
      const out = {};
      window.Pemi.feedCalendar([
        { title: 'later', start: new Date(now + 3 * 3600000).toISOString() },
        { title: 'soonest', start: now + 600000 },
        { title: 'past', start: new Date(now - 60000).toISOString() },
        { title: 'unreadable', start: 'tomorrowish' },
        null,
      ]);
      out.mixed = S.nextEvent?.title;
      window.Pemi.feedCalendar([{ title: 'gone', start: now - 1 }, { title: 'long gone', start: new Date(now - 86400000).toISOString() }]);
      out.pastOnly = S.nextEvent;
      window.Pemi.feedCalendar([{ title: 'soon', start: now + 1 }]);
      window.Pemi.feedCalendar('not a list');
      out.notAList = S.nextEvent;
      return out;
    });
    assert.deepEqual(next, { mixed: 'soonest', pastOnly: null, notAList: null });
  } finally {
    await close();
  }
});

test('a pause with 0, a negative number or nothing lasts 90 minutes; a shorter one replaces a longer', async () => {
  const { page, close } = await openPet();
  try {
    const lasts = await page.evaluate(() => {
      const S = window.__PEMI_DEBUG__.S;
      const length = (...args) => {
        window.Pemi.pauseNudges(...args);
        return (S.nudgesPausedUntil - performance.now()) / 60000;
      };
      return [length(0), length(-5), length(), length(30), length(240), length(10)];
    });
    assert.deepEqual(lasts, [90, 90, 90, 30, 240, 10]);
  } finally {
    await close();
  }
});

// The nudge timer fires 42 minutes after boot (random 0); the page lives in
// India (UTC+5:30), so local time and UTC differ by a fraction of an hour.
test('a nudge speaks and grins at 21:59 and 07:00 local time, and is skipped at 22:00 and 06:59', async () => {
  const rows = [['21:59', true], ['22:00', false], ['06:59', false], ['07:00', true]];
  for (const [local, speaks] of rows) {
    const firesAt = Date.parse(`2030-03-01T${local}:00+05:30`);
    const { page, errors, close } = await openPet({
      timezoneId: 'Asia/Kolkata', clock: { time: firesAt - 42 * MINUTE - 1000 }, initScripts: [randomZero, recordLines],
    });
    try {
      const before = (await said(page)).length;
      await advance(page, 42 * MINUTE - 1, 0, MINUTE);
      const early = (await said(page)).slice(before);
      await advance(page, 1, 0);
      const spoken = (await said(page)).slice(before);
      const happy = (await state(page, 'face')).face.happy;
      await advance(page, 999, 0);
      const after999 = (await state(page, 'face')).face.happy;
      await advance(page, 1, 0);
      const after1000 = (await state(page, 'face')).face.happy;

      assert.deepEqual(early, [], local);
      assert.equal(await page.evaluate(() => new Date().toTimeString().slice(0, 5)), local);
      if (speaks) {
        assert.deepEqual(spoken, [LINES.remind[0]], local);
        assert.deepEqual([happy, after999, after1000], [1, 1, 0], `${local}: a 1000 ms grin`);
      } else {
        assert.deepEqual(spoken, [], local);
        // Not made up later: the next chance is 42 minutes on.
        await advance(page, 41 * MINUTE, 0, MINUTE);
        assert.deepEqual((await said(page)).slice(before), [], `${local}: skipped for good`);
      }
      assert.deepEqual(errors, []);
    } finally {
      await close();
    }
  }
});

test('outside pet mode no nudge is ever spoken, while remindNow still speaks', async () => {
  svc.setMode('live');
  const { page, close } = await openServed(svc.origin, {
    clock: { time: Date.parse('2030-03-01T12:00:00Z') }, initScripts: [randomZero, recordLines],
  });
  try {
    await settled(page);
    const before = (await said(page)).length;
    await advance(page, 3 * 82 * MINUTE, 0, MINUTE);
    const ambient = (await said(page)).slice(before);
    await page.evaluate(() => window.Pemi.remindNow());
    assert.deepEqual(ambient, []);
    assert.deepEqual(await bubble(page), { shown: true, text: LINES.remind[0] });
  } finally {
    await close();
  }
});

test('a paused pet stays quiet until the pause is over; remindNow ignores the pause', async () => {
  const firesAt = Date.parse('2030-03-01T12:00:00Z');
  const { page, close } = await openPet({ clock: { time: firesAt - 42 * MINUTE - 1000 }, initScripts: [randomZero, recordLines] });
  try {
    await page.evaluate(() => window.Pemi.pauseNudges(50));
    const before = (await said(page)).length;
    await advance(page, 42 * MINUTE, 0, MINUTE);
    const paused = (await said(page)).slice(before);
    await page.evaluate(() => window.Pemi.remindNow());
    await waitForBubble(page, LINES.remind[0]);
    await advance(page, 42 * MINUTE, 0, MINUTE);
    assert.deepEqual(paused, []);
    assert.deepEqual((await said(page)).slice(before), [LINES.remind[0], LINES.remind[0]], 'asked for, then the next nudge');
  } finally {
    await close();
  }
});

// What the shell tells the page about the desktop, as it sends it.
const tellDesktopState = (page, desktopState) =>
  page.evaluate((detail) => window.dispatchEvent(new CustomEvent('pemi:desktop-state', { detail })), desktopState);

test('under "do not disturb" nudges wait and remindNow still speaks; lifted, the next nudge speaks', async () => {
  const firesAt = Date.parse('2030-03-01T12:00:00Z');
  const { page, close } = await openPet({ clock: { time: firesAt - 42 * MINUTE - 1000 }, initScripts: [randomZero, recordLines] });
  try {
    await tellDesktopState(page, { hidden: false, doNotDisturb: true });
    const before = (await said(page)).length;
    await advance(page, 42 * MINUTE, 0, MINUTE);
    const quiet = (await said(page)).slice(before);
    await page.evaluate(() => window.Pemi.remindNow());
    await waitForBubble(page, LINES.remind[0]);
    await tellDesktopState(page, { hidden: false, doNotDisturb: false });
    await advance(page, 42 * MINUTE, 0, MINUTE);
    assert.deepEqual(quiet, []);
    assert.deepEqual((await said(page)).slice(before), [LINES.remind[0], LINES.remind[0]], 'asked for, then the next nudge');
  } finally {
    await close();
  }
});

test('out of sight, a feed still sets the score but no line is spoken, nor kept for later', async () => {
  const { page, close } = await openPet();
  try {
    await tellDesktopState(page, { hidden: true, doNotDisturb: false });
    const before = (await said(page)).length;
    await page.evaluate(() => {
      window.Pemi.feed({ recovery: 90 });
      window.Pemi.remindNow();
      window.Pemi.say('nobody sees this');
    });
    assert.equal(await page.evaluate(() => window.Pemi.getLook().recovery), 90);
    await tellDesktopState(page, { hidden: false, doNotDisturb: false });
    await advance(page, 1000, 0, 100);
    assert.deepEqual((await said(page)).slice(before), []);
    await page.evaluate(() => window.Pemi.say('back'));
    await waitForBubble(page, 'back');
  } finally {
    await close();
  }
});

test('window.Pemi offers its members in their documented order', async () => {
  const { page, close } = await openPet();
  try {
    assert.deepEqual(await page.evaluate(() => Object.keys(window.Pemi)), [
      'setGaze', 'onGesture', 'cycleSkin', 'say', 'setFrozen', 'toggleFrozen', 'applySkin', 'applyTheme',
      'applyFocus', 'setLapPace', 'setOpacity', 'setRecovery', 'setUiOpen', 'petChatWindow', 'getLook', 'feed',
      'feedCalendar', 'remindNow', 'pauseNudges',
    ]);
  } finally {
    await close();
  }
});

test('gestures: wave says hi, thumbs-up celebrates, peace pauses for 120 minutes; others do nothing', async () => {
  const { page, errors, close } = await openPet({ initScripts: [randomZero, recordLines] });
  try {
    const seen = await page.evaluate(() => {
      const S = window.__PEMI_DEBUG__.S;
      const txt = () => document.querySelector('#bubble .txt').textContent;
      const out = {};
      window.Pemi.onGesture('wave');
      out.wave = txt();
      window.Pemi.onGesture('thumbsup');
      out.thumbsup = [txt(), S.party, S.hop];
      window.Pemi.onGesture('peace');
      out.peace = [txt(), (S.nudgesPausedUntil - performance.now()) / 60000, S.face.happy];
      const quiet = { said: window.__said.length, paused: S.nudgesPausedUntil };
      for (const name of ['fist', 'constructor', '__proto__', undefined]) window.Pemi.onGesture(name);
      out.others = window.__said.length === quiet.said && S.nudgesPausedUntil === quiet.paused;
      return out;
    });
    assert.equal(seen.wave, 'Morning, Sam — Recovery 78 — above your own line.');
    assert.deepEqual(seen.thumbsup, ['Big climb off your own baseline today.', 1, 1]);
    assert.deepEqual(seen.peace, ['Nudges paused — I\'ll stay quiet a bit.', 120, 1]);
    assert.equal(seen.others, true);
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

test('peace holds the idle stroll and the motion lap still for 120 minutes', async () => {
  for (const focus of ['recovery', 'motion']) {
    const { page, errors, close } = await openPet({
      storage: { 'talvek:pet:focus': focus }, initScripts: [shellSetup(), fakeShell, recordLines],
    });
    try {
      const moves = () => page.evaluate(() => window.__fakeShell.moves.length);
      await advance(page, 500, 500); // the start placement
      const placed = await moves();
      await page.evaluate(() => window.Pemi.onGesture('peace'));
      await advance(page, 119 * MINUTE, 1000, MINUTE);
      const held = { patrolP: (await state(page, 'patrolP')).patrolP, moves: await moves() };
      await advance(page, 2 * MINUTE, 1000, MINUTE);
      const after = { patrolP: (await state(page, 'patrolP')).patrolP, moves: await moves() };

      assert.deepEqual(held, { patrolP: null, moves: placed }, `${focus}: the window stayed put`);
      assert.ok(after.patrolP !== null && after.moves > held.moves, `${focus}: on the move again: ${JSON.stringify(after)}`);
      assert.deepEqual(errors, []);
    } finally {
      await close();
    }
  }
});

test('the public setRecovery from 70 to 85 celebrates and sends one brief request 550 ms later', async () => {
  const { page, close } = await openPet({ storage: { 'talvek:pet:rec': 70 } });
  try {
    const spoken = (await said(page)).length;
    await page.evaluate(() => window.Pemi.setRecovery(85));
    const celebrated = { ...(await state(page, 'party', 'moodKey')), said: (await said(page)).slice(spoken) };
    await advance(page, 549, 0);
    const early = svc.requests.length;
    await advance(page, 1, 0);
    await page.waitForFunction(() => !window.__PEMI_DEBUG__.S.fetching);
    await advance(page, 1000, 0);
    assert.deepEqual(celebrated, { party: 1, moodKey: 'rested', said: ['Recovery 78 — above your own line.'] });
    assert.equal(early, 0);
    assert.deepEqual(svc.requests.map((r) => r.body), [{ wearable: 'whoop', metrics: { recovery: 85 } }]);
  } finally {
    await close();
  }
});
