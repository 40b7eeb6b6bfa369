import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useBriefService, openServed, deadOrigin, state, bubble, waitForBubble } from './lib/service-page.mjs';
import { screenshot, advance } from './lib/harness.mjs';

const GREET = ['Hey you. Good to see you check in.', 'I\'m Pemi. I sit here and watch your baseline.', 'Whenever you\'re ready. No rush, ever.'];
const POKE = ['Hey, that tickles.', 'Boop. Still here.', 'Careful, I\'m soft.', 'Poke all you want, I\'m not leaving.'];
const UP = ['Big climb off your own baseline today.', 'Real jump. The rest paid off.', 'Up and to the right. Go spend it.'];
const SUMMARY = 'Recovery 78 — above your own line.';
const GREETING = 'Morning, Sam — ' + SUMMARY;

const svc = useBriefService();

function reset(mode) {
  svc.setMode(mode);
  svc.setAnswer(null);
  svc.release();
  svc.requests.length = 0;
}

const settled = (page) => page.waitForFunction(() => !window.__PEMI_DEBUG__.S.fetching && document.getElementById('chipSrc').textContent !== '');

const badge = (page) => page.evaluate(() => {
  const el = document.getElementById('chipSrc');
  return el.textContent + (el.classList.contains('live') ? '*' : '');
});

async function tapOrb(page) {
  const box = await page.locator('#scene').boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
}

test('the load brief greets with the prefix and summary and sets the badge; failures greet at 4000 ms and poke playfully', async () => {
  const rows = [
    // mode, badge, greeting spoken as the page settles (null: nothing until the fallback)
    ['live', 'live read*', GREETING],
    ['demo', 'demo read', GREETING],
    ['error', 'offline', null],
    ['notjson', 'offline', null],
  ];
  for (const [mode, wantBadge, greeting] of rows) {
    reset(mode);
    const { page, errors, close } = await openServed(svc.origin, { clock: true });
    await settled(page);
    const atLoad = await bubble(page);
    const got = { badge: await badge(page), requests: svc.requests.map((r) => r.body) };
    await advance(page, 3999, 0);
    const before4s = await bubble(page);
    await page.clock.runFor(1);
    const after4s = await bubble(page);
    if (mode === 'live') await screenshot(page, 'brief-greeting');
    await tapOrb(page);
    const poked = await bubble(page);
    await close();

    assert.deepEqual(errors, [], mode);
    assert.equal(got.badge, wantBadge, mode);
    assert.deepEqual(got.requests, [{ wearable: 'whoop', metrics: { recovery: 78 } }], mode);
    if (greeting) {
      assert.deepEqual(atLoad, { shown: true, text: greeting }, mode);
      assert.equal(after4s.text, greeting, `${mode}: the fallback stays quiet after a greeting`);
      assert.equal(poked.text, SUMMARY, `${mode}: the first poke reads the first line`);
    } else {
      assert.equal(atLoad.shown || before4s.shown, false, mode);
      assert.ok(after4s.shown && GREET.includes(after4s.text), `${mode}: ${after4s.text}`);
      assert.ok(POKE.includes(poked.text), `${mode}: ${poked.text}`);
    }
  }
});

test('with the service unreachable the badge says offline and the fallback greets at 4000 ms', async () => {
  const { page, errors, close } = await openServed(await deadOrigin(), { query: '?pet', clock: true });
  await settled(page);
  await advance(page, 3999, 0);
  const early = await bubble(page);
  await page.clock.runFor(1);
  const greeted = await bubble(page);
  const got = { badge: await badge(page), brief: (await state(page, 'brief')).brief };
  await close();
  assert.deepEqual(errors, []);
  assert.deepEqual(got, { badge: 'offline', brief: null });
  assert.equal(early.shown, false);
  assert.ok(greeted.shown && GREET.includes(greeted.text), greeted.text);
});

test('a launch-over-launch jump of 12 celebrates with the greeting, 11 does not', async () => {
  const rows = [
    // stored rec, previous start, celebrates, what the bubble says after the greeting
    [92, 80, true, (t) => t === SUMMARY], // rested: the first brief line
    [74, 62, true, (t) => UP.includes(t)], // steady: a proud line
    [91, 80, false, (t) => t === GREETING],
    [73, 62, false, (t) => t === GREETING],
    [60, 90, false, (t) => t === GREETING],
  ];
  reset('live');
  for (const [rec, prev, celebrates, says] of rows) {
    const name = `${prev} → ${rec}`;
    const { page, errors, close } = await openServed(svc.origin, {
      query: '?pet', clock: true, storage: { 'talvek:pet:rec': rec, 'talvek:pet:prevRec': prev },
    });
    await settled(page);
    const b = await bubble(page);
    const s = await state(page, 'sparkLife', 'party', 'celebrateOnGreet');
    const stored = await page.evaluate(() => localStorage.getItem('talvek:pet:prevRec'));
    await close();
    assert.deepEqual(errors, [], name);
    assert.ok(says(b.text), `${name}: ${b.text}`);
    assert.equal(s.sparkLife > 0, celebrates, `${name}: sparkles`);
    assert.equal(s.party === 1, celebrates, `${name}: party bob`);
    assert.equal(s.celebrateOnGreet, false, name);
    assert.equal(stored, String(rec), name);
  }
});

test('a right-click while a request is in flight sends nothing', async () => {
  reset('live');
  svc.hold();
  const { page, errors, close } = await openServed(svc.origin, { query: '?pet' });
  await page.waitForFunction(() => window.__PEMI_DEBUG__.S.fetching);
  await page.mouse.click(180, 200, { button: 'right' });
  await page.mouse.click(20, 20, { button: 'right' });
  const inFlight = svc.requests.length;
  svc.release();
  await settled(page);
  await page.mouse.click(180, 200, { button: 'right' });
  await page.waitForFunction(() => !window.__PEMI_DEBUG__.S.fetching);
  await page.waitForFunction(() => document.getElementById('bubble').classList.contains('show'));
  await close();
  assert.deepEqual(errors, []);
  assert.equal(inFlight, 1);
  assert.equal(svc.requests.length, 2, 'a right-click with nothing in flight refreshes');
});

test('the proactive offer comes 3.6 s after the greeting, waits while a line is up, and never after a poke', async () => {
  const OFFER = 'I drafted your check-in — poke me to grab it. 📋';
  const rows = [
    // name, summary (sets how long the greeting stays up), poke first, when the offer appears (ms after the greeting)
    ['short greeting', 'Fine.', false, 3600],
    ['greeting still up at 3.6 s', SUMMARY, false, 7200],
    ['a poke first', 'Fine.', true, null],
  ];
  for (const [name, summary, pokeFirst, offerAt] of rows) {
    reset('actions');
    svc.setAnswer({ greeting: 'Hi', summary, source: 'mock', actions: [{ kind: 'draft_checkin', draft: 'In for 7am.' }] });
    const { page, errors, close } = await openServed(svc.origin, { clock: true });
    await waitForBubble(page, summary);
    if (pokeFirst) {
      await page.clock.runFor(1000);
      await tapOrb(page);
    }
    const seen = [];
    // One frame a step: the offer waits on timers and the bubble's end time only.
    for (let t = pokeFirst ? 1000 : 0; t < 15000; t += 100) {
      await page.clock.fastForward(100);
      const b = await bubble(page);
      if (b.shown && b.text === OFFER) {
        seen.push(t + 100);
        break;
      }
    }
    await close();
    assert.deepEqual(errors, [], name);
    assert.deepEqual(seen, offerAt === null ? [] : [offerAt], name);
  }
});

test('markup in service text is shown literally', async () => {
  reset('live');
  const summary = '<b>bold</b> & <img src=x onerror="window.__owned=1">';
  svc.setAnswer({ greeting: '<i>hey</i>', summary, source: 'fireworks' });
  const { page, errors, close } = await openServed(svc.origin, { query: '?pet' });
  const b = await waitForBubble(page, '<b>');
  const inner = await page.evaluate(() => ({
    elements: document.querySelector('#bubble .txt').children.length,
    owned: window.__owned ?? null,
  }));
  await close();
  assert.deepEqual(errors, []);
  assert.equal(b.text, 'i>hey</i> — ' + summary);
  assert.deepEqual(inner, { elements: 0, owned: null });
});
