import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useBriefService, openServed, state } from './lib/service-page.mjs';
import { advance } from './lib/harness.mjs';
import { randomZero, recordLines, said } from './lib/said-lines.mjs';

const MINUTE = 60000;
const SECOND = 1000;
const STAND_UP_LINE = 'Stand-up in five. One slow breath first?';

const svc = useBriefService();

const nextTitle = async (page) => (await state(page, 'nextEvent')).nextEvent?.title ?? null;

// A pet page in Berlin whose clock stands at `local` (a local time on
// 2030-03-01) once the page has loaded, with its load brief settled.
async function openPetAt(local) {
  svc.setMode('live');
  const opened = await openServed(svc.origin, {
    query: '?pet', timezoneId: 'Europe/Berlin', clock: { time: Date.parse(`2030-03-01T${local}:00+01:00`) - SECOND },
    initScripts: [randomZero, recordLines],
  });
  await opened.page.waitForFunction(() => !window.__PEMI_DEBUG__.S.fetching);
  return opened;
}

test('five minutes before a timed event Pemi says its line once, and the next event moves on at the start', async () => {
  const { page, errors, close } = await openPetAt('12:00');
  try {
    await page.evaluate(() => window.Pemi.feedCalendar([
      { title: 'Retro', start: '2030-03-01T13:00:00+01:00' },
      { title: 'Stand-up', start: '2030-03-01T12:10:00+01:00' },
      { title: 'Holiday', start: '2030-03-02', allDay: true },
    ]));
    const before = (await said(page)).length;
    const first = await nextTitle(page);
    await advance(page, 5 * MINUTE - SECOND, 0, MINUTE);
    const early = (await said(page)).slice(before);
    await advance(page, SECOND, 0);
    const atLead = (await said(page)).slice(before);
    const face = (await state(page, 'face')).face.happy;
    await advance(page, 5 * MINUTE, 0, MINUTE);
    const afterStart = { said: (await said(page)).slice(before), next: await nextTitle(page) };
    // Fed again, the same event is not nudged twice.
    await page.evaluate(() => window.Pemi.feedCalendar([{ title: 'Stand-up', start: '2030-03-01T12:10:00+01:00' }]));

    assert.equal(first, 'Stand-up');
    assert.deepEqual(early, []);
    assert.deepEqual(atLead, [STAND_UP_LINE]);
    assert.equal(face, 1, 'a grin with the line');
    assert.deepEqual(afterStart, { said: [STAND_UP_LINE], next: 'Retro' });
    assert.equal(await nextTitle(page), null, 'a started event is no longer next');
    assert.deepEqual(errors, []);
  } finally {
    await close();
  }
});

test('a line already up holds the nudge, which comes a minute later, before the start', async () => {
  const { page, close } = await openPetAt('12:00');
  try {
    await page.evaluate(() => window.Pemi.feedCalendar([{ title: 'Stand-up', start: '2030-03-01T12:10:00+01:00' }]));
    await advance(page, 5 * MINUTE - SECOND, 0, MINUTE);
    await page.evaluate(() => window.Pemi.say('A long line that stays up for the whole of six and a half seconds.'));
    const before = (await said(page)).length;
    await advance(page, SECOND, 0);
    const held = (await said(page)).slice(before);
    await advance(page, MINUTE, 0, 10 * SECOND);
    assert.deepEqual(held, []);
    assert.deepEqual((await said(page)).slice(before), [STAND_UP_LINE]);
  } finally {
    await close();
  }
});

test('in quiet hours, and for an all-day event, nothing is said, yet the next event still moves on', async () => {
  const { page, close } = await openPetAt('22:30');
  try {
    await page.evaluate(() => window.Pemi.feedCalendar([
      { title: 'Late call', start: '2030-03-01T22:40:00+01:00' },
      { title: 'Holiday', start: '2030-03-02' },
      { title: 'Night shift', start: '2030-03-01T23:00:00+01:00', allDay: true },
    ]));
    const before = (await said(page)).length;
    await advance(page, 10 * MINUTE, 0, MINUTE);
    const late = { said: (await said(page)).slice(before), next: await nextTitle(page) };
    await advance(page, 20 * MINUTE, 0, MINUTE);
    assert.deepEqual(late, { said: [], next: 'Night shift' });
    assert.deepEqual({ said: (await said(page)).slice(before), next: await nextTitle(page) }, { said: [], next: 'Holiday' });
  } finally {
    await close();
  }
});
