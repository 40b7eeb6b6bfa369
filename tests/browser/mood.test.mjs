import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useBriefService, openServed, state, waitForBubble } from './lib/service-page.mjs';
import { screenshot } from './lib/harness.mjs';

const svc = useBriefService({ mode: 'live' });

// What the page shows of the score after boot, its colour transitions (the
// chip's dot eases over 700 ms) run to their end.
const look = (page) => page.evaluate(() => {
  for (const a of document.getAnimations()) if (a.effect.getComputedTiming().endTime !== Infinity) a.finish();
  const { S } = window.__PEMI_DEBUG__;
  const css = (id) => getComputedStyle(document.getElementById(id));
  return {
    mood: S.moodKey,
    target: '#' + S.targetColor.getHexString(),
    amp: S.breathAmp,
    sleepyT: S.face.sleepyT,
    emoteT: S.face.emoteT,
    dot: css('chipDot').backgroundColor,
    tint: document.getElementById('bubble').style.getPropertyValue('--tint'),
    stage: css('stage').backgroundImage,
    theme: localStorage.getItem('talvek:pet:theme'),
    rec: localStorage.getItem('talvek:pet:rec'),
  };
});

test('the stored score, theme and focus set colour, breathing, face and the page reflections', async () => {
  const rows = [
    // name, options, expected (subset of the look)
    ['steady at 62.5 in jade', { storage: { 'talvek:pet:rec': 62.5 } }, {
      mood: 'steady', target: '#b3aa76', amp: 0.04, sleepyT: 0, dot: 'rgb(179, 170, 118)', tint: '#b3aa76', rec: '63',
      stageHas: 'rgba(179, 170, 118, 0.12)', theme: '"jade"',
    }],
    ['breathe focus holds the high anchor while the indicators show the score', {
      query: '?pet', storage: { 'talvek:pet:rec': 62, 'talvek:pet:focus': 'breathe' },
    }, { target: '#7fb79e', tint: '#b6a974', stage: 'none' }],
    ['low under reduced motion breathes at half depth', { reducedMotion: true, storage: { 'talvek:pet:rec': -3 } }, {
      mood: 'low', amp: 0.029, sleepyT: 1, emoteT: -1, rec: '0', target: '#6f8aa6',
    }],
    ['an unknown theme falls back to jade and is stored again', { storage: { 'talvek:pet:theme': 'neon', 'talvek:pet:rec': 101.6 } }, {
      theme: '"jade"', mood: 'rested', rec: '100', target: '#9bd3b8', emoteT: 1,
    }],
    ['dusk', { storage: { 'talvek:pet:theme': 'dusk', 'talvek:pet:rec': 75 } }, { theme: '"dusk"', target: '#8baebf' }],
  ];
  for (const [name, opts, want] of rows) {
    const { page, errors, close } = await openServed(svc.origin, { clock: true, ...opts });
    const got = await look(page);
    await close();
    assert.deepEqual(errors, [], name);
    const { stageHas, ...exact } = want;
    for (const [k, v] of Object.entries(exact)) assert.deepEqual(got[k], v, `${name}: ${k}`);
    if (stageHas) assert.ok(got.stage.includes(stageHas), `${name}: ${got.stage}`);
  }
});

test('crossing into a higher band celebrates; going down does not', async () => {
  const { page, errors, close } = await openServed(svc.origin, { query: '?pet', clock: true, storage: { 'talvek:pet:rec': 78 } });
  await waitForBubble(page, 'Morning');
  await page.clock.runFor(100);
  const box = await page.locator('#scene').boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  const steps = [
    // wheel deltaY, score after, celebrates
    [-100, 82, true],
    [100, 78, false],
    [100, 74, false],
  ];
  for (const [dy, score, celebrates] of steps) {
    await page.clock.runFor(3000);
    await page.mouse.wheel(0, dy);
    await page.waitForFunction((s) => window.__PEMI_DEBUG__.S.recovery === s, score);
    const s = await state(page, 'party', 'sparkLife', 'moodKey');
    assert.equal(s.party === 1 && s.sparkLife === 1, celebrates, `to ${score}: ${JSON.stringify(s)}`);
    if (celebrates) {
      await page.clock.runFor(300);
      await screenshot(page, 'mood-celebrate');
    }
  }
  await close();
  assert.deepEqual(errors, []);
});
