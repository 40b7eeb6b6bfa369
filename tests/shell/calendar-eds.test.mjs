import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { Buffer } from 'node:buffer';
import { LOOPBACK_BINARY } from './lib/xsession.mjs';
import { waitFor } from './lib/pet.mjs';
import { startPet } from './lib/pet-on-desktop.mjs';
import { runDoor } from './lib/door.mjs';
import { startEds, REGISTRY_NAME } from './lib/eds.mjs';
import { icalDate, icalUtc, vevent } from './lib/icalendar.mjs';

// The desktop's own calendars, as GNOME Calendar keeps them: Evolution Data
// Server on the test's bus, started only after the pet, as a session's
// services may be. The events are placed around the real time; every title
// carries a marker that must never leave the page.

const MARKER = 'Marker-Eds-5c1e';
const MINUTE = 60000;
const HOUR = 60 * MINUTE;
// A zone of its own, without summer time, away from the machine's.
const ZONE = 'Asia/Kolkata';
// How long an event written through the service may take to reach the page.
const ARRIVES_WITHIN_MS = 10000;

const minute = (ms) => Math.floor(ms / MINUTE) * MINUTE;

// The wall time of `ms` in `zone`, as iCalendar writes it: 20301231T235900.
function wallTime(ms, zone) {
  const parts = Object.fromEntries(new Intl.DateTimeFormat('en-GB', {
    timeZone: zone, hourCycle: 'h23', year: 'numeric', month: '2-digit', day: '2-digit', hour: '2-digit', minute: '2-digit',
  }).formatToParts(new Date(ms)).map(({ type, value }) => [type, value]));
  return `${parts.year}${parts.month}${parts.day}T${parts.hour}${parts.minute}00`;
}

// Every file under `dir`, read whole.
async function filesUnder(dir) {
  const entries = await readdir(dir, { recursive: true, withFileTypes: true }).catch(() => []);
  const files = entries.filter((e) => e.isFile()).map((e) => path.join(e.parentPath ?? e.path, e.name));
  return Promise.all(files.map(async (file) => ({ file, bytes: await readFile(file).catch(() => Buffer.alloc(0)) })));
}

describe("the desktop's calendars in Evolution Data Server", () => {
  let started;
  let xsession;
  let pet;
  let eds;
  let errors = '';
  // What the bus saw asked of the calendar service: a start, or a call that
  // would start it.
  let asked = '';

  const look = async () => {
    const { code, stdout, stderr } = await runDoor(xsession, ['look']);
    assert.equal(code, 0, stderr);
    return { text: stdout, ...JSON.parse(stdout) };
  };
  const held = () => pet.execute(`const S = window.__PEMI_DEBUG__.S;
    return { next: S.nextEvent, ahead: S.calendarAhead.map((e) => [e.event.title, e.allDay]) };`);

  before(async () => {
    started = await startPet({
      binary: LOOPBACK_BINARY,
      compositor: false,
      errors: (text) => (errors += text),
      prepare: (x) => {
        const monitor = x.spawn('dbus-monitor', [
          '--session',
          "type='method_call',interface='org.freedesktop.DBus',member='StartServiceByName'",
          `type='method_call',destination='${REGISTRY_NAME}'`,
        ], { stdio: ['ignore', 'pipe', 'ignore'] });
        monitor.stdout.setEncoding('utf8').on('data', (text) => (asked += text));
        return waitFor('the bus monitor', () => asked.length > 0, { limitMs: 10000 });
      },
    });
    ({ xsession, pet } = started);
  });

  after(async () => {
    await started?.close();
    await eds?.close();
  });

  test('without the calendar service on the bus the pet reads nothing from it, starts nothing and says nothing', async () => {
    const { calendars, nextEventStart } = await look();
    assert.deepEqual([calendars, nextEventStart], [[], null]);
    assert.doesNotMatch(asked, /evolution/, 'the calendar service was neither started nor called');
    assert.doesNotMatch(errors, /calendar/i);
  });

  test('once the service runs, its calendar is read: the next event is the repeating one\'s instance in its own zone, an all-day one marked', async () => {
    eds = await startEds(xsession);
    const now = Date.now();
    const daily = minute(now + HOUR);
    const tomorrow = new Date(now);
    tomorrow.setDate(tomorrow.getDate() + 1);
    const once = minute(now + 2 * HOUR);
    await eds.addEvent(vevent(['UID:once', `SUMMARY:${MARKER} once`, `DTSTART:${icalUtc(once)}`, 'DURATION:PT30M']));
    await eds.addEvent(vevent([
      'UID:daily', `SUMMARY:${MARKER} daily`, `DTSTART;TZID=${ZONE}:${wallTime(daily - 3 * 24 * HOUR, ZONE)}`,
      'DURATION:PT15M', 'RRULE:FREQ=DAILY',
    ]));
    await eds.addEvent(vevent(['UID:day', `SUMMARY:${MARKER} all day`, `DTSTART;VALUE=DATE:${icalDate(tomorrow)}`]));

    // Soonest first: the repeating event today (or, late at night, tomorrow)
    // and again a day later while that is still tomorrow, the one-off, the
    // all-day event at tomorrow's local midnight.
    const midnight = new Date(tomorrow.getFullYear(), tomorrow.getMonth(), tomorrow.getDate()).getTime();
    const spanEnd = new Date(tomorrow.getFullYear(), tomorrow.getMonth(), tomorrow.getDate() + 1).getTime();
    const expected = [
      [daily, `${MARKER} daily`, false],
      ...(daily + 24 * HOUR < spanEnd ? [[daily + 24 * HOUR, `${MARKER} daily`, false]] : []),
      [once, `${MARKER} once`, false],
      [midnight, `${MARKER} all day`, true],
    ].sort((a, b) => a[0] - b[0]).map(([, title, allDay]) => [title, allDay]);
    const seen = await waitFor('the events in the page', async () => {
      const now = await held();
      return now.ahead.length === expected.length && now;
    }, { limitMs: 30000, everyMs: 250 });
    assert.deepEqual(seen.next, { title: `${MARKER} daily`, start: daily, allDay: false });
    assert.deepEqual(seen.ahead, expected);
    const { calendars, nextEventStart } = await look();
    assert.deepEqual(calendars, ['evolution']);
    assert.equal(Date.parse(nextEventStart), daily, nextEventStart);
  });

  test('an event added through the service while the pet runs reaches the page within seconds and becomes the next', async () => {
    const soon = minute(Date.now() + 30 * MINUTE);
    await eds.addEvent(vevent(['UID:added', `SUMMARY:${MARKER} added`, `DTSTART:${icalUtc(soon)}`, 'DURATION:PT10M']));
    const next = await waitFor('the added event', async () => {
      const { next } = await held();
      return next?.title === `${MARKER} added` && next;
    }, { limitMs: ARRIVES_WITHIN_MS, everyMs: 100 });
    assert.deepEqual(next, { title: `${MARKER} added`, start: soon, allDay: false });
    assert.equal(Date.parse((await look()).nextEventStart), soon);
  });

  test('an event carrying a large inline attachment leaves every other event on the page', async () => {
    const titles = async () => (await held()).ahead.map(([title]) => title);
    const before = await titles();
    const at = minute(Date.now() + 3 * HOUR);
    // Over the 1 MiB a whole calendar may hold, folded as the service keeps it.
    const attachment = Buffer.alloc(1536 * 1024, 'pemi').toString('base64').match(/.{1,72}/g).join('\r\n ');
    await eds.addEvent(vevent([
      'UID:attached', `SUMMARY:${MARKER} attached`, `DTSTART:${icalUtc(at)}`, 'DURATION:PT30M',
      `ATTACH;ENCODING=BASE64;VALUE=BINARY;FMTTYPE=application/octet-stream:${attachment}`,
    ]));
    await eds.addEvent(vevent(['UID:after', `SUMMARY:${MARKER} after`, `DTSTART:${icalUtc(at + MINUTE)}`, 'DURATION:PT10M']));
    const seen = await waitFor('the events beside the attachment', async () => {
      const now = await titles();
      return now.includes(`${MARKER} after`) && now;
    }, { limitMs: 30000, everyMs: 250 });
    for (const title of before) assert.ok(seen.includes(title), title);
    assert.ok(seen.includes(`${MARKER} attached`), 'the attached event itself is read without its attachment');
  });

  test('a calendar switched off leaves the pet, and comes back when switched on', async () => {
    const count = async () => (await held()).ahead.length;
    const before = await count();
    assert.ok(before > 0);
    await eds.setEnabled(false);
    await waitFor('the switched-off calendar to leave', async () => (await count()) === 0, { limitMs: ARRIVES_WITHIN_MS });
    assert.deepEqual((await look()).calendars, ['evolution'], 'the service is still read');
    await eds.setEnabled(true);
    await waitFor('the calendar to come back', async () => (await count()) === before, { limitMs: ARRIVES_WITHIN_MS });
  });

  test('no title reaches standard error, look, or the pet\'s data, cache and configuration folders', async () => {
    assert.equal(errors.includes(MARKER), false, 'standard error');
    assert.equal((await look()).text.includes(MARKER), false, 'look');
    const folders = [started.home.env.XDG_DATA_HOME, started.home.env.XDG_CACHE_HOME, started.home.env.XDG_CONFIG_HOME];
    const files = (await Promise.all(folders.map(filesUnder))).flat();
    assert.ok(files.length > 0, 'the pet keeps files there');
    for (const { file, bytes } of files) assert.equal(bytes.includes(MARKER), false, file);
  });

  test('when the service leaves the bus its events are gone and the pet carries on', async () => {
    eds.registry.kill();
    const gone = await waitFor('the desktop calendar to be dropped', async () => {
      const now = await look();
      return now.calendars.length === 0 && now;
    }, { limitMs: ARRIVES_WITHIN_MS, everyMs: 200 });
    assert.equal(gone.nextEventStart, null);
    await waitFor('the page to forget the events', async () => (await held()).next === null, { limitMs: ARRIVES_WITHIN_MS });
    const said = await runDoor(xsession, ['say', 'still here']);
    assert.deepEqual(said, { code: 0, stdout: '', stderr: '' });
  });
});

// A zone whose local hour is `hour` now (the Etc zones have no summer time).
function zoneAtHour(hour) {
  let offset = (((hour - new Date().getUTCHours()) % 24) + 24) % 24;
  if (offset > 14) offset -= 24;
  return offset >= 0 ? `Etc/GMT-${offset}` : `Etc/GMT+${-offset}`;
}

// The page's clock is the pet's local time: at noon the line comes five
// minutes before the event; at two in the night, in quiet hours, it does not.
for (const { when, hour, nudged } of [
  { when: 'in the day', hour: 12, nudged: true },
  { when: 'in quiet hours', hour: 2, nudged: false },
]) {
  test(`an event from the calendar service is nudged five minutes before it ${nudged ? 'starts' : 'starts, but not'} ${when}`, async () => {
    const started = await startPet({ binary: LOOPBACK_BINARY, compositor: false, env: { TZ: zoneAtHour(hour) } });
    let eds = null;
    try {
      const { xsession, pet } = started;
      eds = await startEds(xsession);
      const start = Date.now() + 5 * MINUTE + 15000;
      await eds.addEvent(vevent(['UID:soon', 'SUMMARY:Stand-up', `DTSTART:${icalUtc(start)}`, 'DURATION:PT15M']));
      await waitFor('the event in the page', async () =>
        (await pet.execute('return window.__PEMI_DEBUG__.S.nextEvent?.title')) === 'Stand-up', { limitMs: ARRIVES_WITHIN_MS });
      const said = () => pet.execute("return window.__said.filter((line) => line.includes('Stand-up'))");
      if (nudged) {
        // A line already up holds the nudge back; it is tried again each minute.
        const lines = await waitFor('the nudge', async () => (await said()).length > 0 && said(), { limitMs: 100000, everyMs: 500 });
        assert.ok(Date.now() < start, 'said before the start');
        assert.match(lines[0], /Stand-up/);
      } else {
        await waitFor('the nudge time to pass', async () => Date.now() > start - 5 * MINUTE + 5000, { limitMs: 40000, everyMs: 500 });
        assert.deepEqual(await said(), []);
      }
    } finally {
      await started.close();
      await eds?.close();
    }
  });
}
