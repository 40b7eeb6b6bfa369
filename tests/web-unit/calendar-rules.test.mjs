import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  NUDGE_LEAD_MS, MAX_TITLE_CHARS, CALENDAR_LINES, startMs, upcomingEvents, nextEventOf, stillAhead, dueNudge, nextWake,
  nudgeKey, shortTitle, calendarLine,
} from '../../web/src/lib/calendar-rules.js';

const MINUTE = 60000;
const first = (list) => list[0];

// West of UTC, so a date read as UTC midnight would land on the day before.
process.env.TZ = 'America/New_York';

test('a date alone starts at local midnight; a time keeps its zone; impossible dates read as none', () => {
  assert.equal(startMs('2030-05-02'), new Date(2030, 4, 2).getTime());
  assert.equal(new Date(startMs('2030-05-02')).getHours(), 0);
  assert.notEqual(startMs('2030-05-02'), Date.parse('2030-05-02T00:00:00Z'));
  assert.equal(startMs('2030-05-02T09:00:00+02:00'), Date.parse('2030-05-02T07:00:00Z'));
  assert.equal(startMs(1_900_000_000_000), 1_900_000_000_000);
  for (const bad of ['2030-02-30', '2030-13-01', 'soon', {}]) assert.ok(Number.isNaN(startMs(bad)), String(bad));
});

test('the events ahead are kept soonest first; all-day is said or read from a date alone', () => {
  const now = new Date(2030, 4, 2, 12).getTime();
  const events = [
    { title: 'tomorrow', start: '2030-05-03' },
    { title: 'later', start: new Date(2030, 4, 2, 15).toISOString() },
    { title: 'today, all day', start: '2030-05-02' },
    { title: 'marked', start: new Date(2030, 4, 2, 13).getTime(), allDay: true },
    { title: 'garbled', start: 'next tuesday-ish' },
    'not a record',
  ];
  assert.deepEqual(upcomingEvents(events, now).map((e) => [e.event.title, e.allDay]),
    [['marked', true], ['later', false], ['tomorrow', true]]);
  assert.deepEqual(upcomingEvents('nope', now), []);
});

test('the next event moves on when one starts', () => {
  const now = Date.parse('2030-01-01T12:00:00Z');
  const ahead = upcomingEvents([{ title: 'a', start: now + MINUTE }, { title: 'b', start: now + 2 * MINUTE }], now);
  assert.equal(stillAhead(ahead, now + MINUTE - 1)[0].event.title, 'a');
  assert.equal(stillAhead(ahead, now + MINUTE)[0].event.title, 'b');
  assert.deepEqual(stillAhead(ahead, now + 2 * MINUTE), []);
});

test('a nudge is due from five minutes before a timed start until the start, once', () => {
  const at = Date.parse('2030-01-01T12:00:00Z');
  const ahead = upcomingEvents([{ title: 'Stand-up', start: at }, { title: 'Holiday', start: at, allDay: true }], 0);
  const rows = [
    [at - NUDGE_LEAD_MS - 1, null],
    [at - NUDGE_LEAD_MS, 'Stand-up'],
    [at - 1, 'Stand-up'],
    [at, null],
  ];
  for (const [now, due] of rows) assert.equal(dueNudge(ahead, now, new Set())?.event.title ?? null, due, String(now - at));
  const said = new Set([nudgeKey(ahead.find((e) => !e.allDay))]);
  assert.equal(dueNudge(ahead, at - MINUTE, said), null, 'said already');
  // The same event fed again is the same key.
  assert.equal(nudgeKey(upcomingEvents([{ title: 'Stand-up', start: new Date(at).toISOString() }], 0)[0]), [...said][0]);
});

test('the calendar wakes for the next nudge, each minute while one waits, and at each start', () => {
  const at = Date.parse('2030-01-01T12:00:00Z');
  const ahead = upcomingEvents([{ title: 'x', start: at }, { title: 'day', start: at - 30 * MINUTE, allDay: true }], 0);
  const timed = ahead.find((e) => !e.allDay);
  const rows = [
    ['before everything', at - 60 * MINUTE, new Set(), at - 30 * MINUTE],
    ['before the lead', at - 20 * MINUTE, new Set(), at - NUDGE_LEAD_MS],
    ['a nudge waits', at - 3 * MINUTE, new Set(), at - 2 * MINUTE],
    ['a retry never passes the start', at - 30000, new Set(), at],
    ['said: only the start is left', at - 3 * MINUTE, new Set([nudgeKey(timed)]), at],
  ];
  for (const [name, now, said, wake] of rows) assert.equal(nextWake(stillAhead(ahead, now), now, said), wake, name);
  assert.equal(nextWake([], 0, new Set()), null);
});

test('a title is cut to a safe length, folded to one line, or left out', () => {
  assert.equal(shortTitle('Stand-up'), 'Stand-up');
  assert.equal(shortTitle('  Team\nsync\t\u0000now '), 'Team sync now');
  const long = shortTitle('Quarterly planning review with the whole department');
  assert.ok(Array.from(long).length <= MAX_TITLE_CHARS, long);
  assert.equal(long, 'Quarterly planning review…');
  const unbroken = shortTitle('x'.repeat(100));
  assert.equal(unbroken, `${'x'.repeat(MAX_TITLE_CHARS - 1)}…`);
  assert.equal(Array.from(shortTitle('🙂'.repeat(40))).length, MAX_TITLE_CHARS, 'cut by characters, not halves of one');
  for (const none of ['', '   ', undefined, 42, null]) assert.equal(shortTitle(none), '');
});

test('the line names the event when it has a title and stays kind without one', () => {
  assert.equal(calendarLine('Stand-up', first), 'Stand-up in five. One slow breath first?');
  assert.equal(calendarLine('  ', first), CALENDAR_LINES.untitled[0]);
  // A title is never read as a pattern of the replacement.
  assert.equal(calendarLine('$& $1 {title}', first), '$& $1 {title} in five. One slow breath first?');
  for (const line of [...CALENDAR_LINES.titled, ...CALENDAR_LINES.untitled]) assert.ok(line.length < 80, line);
});

test('the next event is the soonest one still ahead', () => {
  const now = Date.parse('2030-01-01T12:00:00Z');
  const events = [
    { title: 'later', start: '2030-01-01T15:00:00Z' },
    { title: 'past', start: '2030-01-01T09:00:00Z' },
    null,
    { title: 'no start' },
    { title: 'empty', start: '' },
    { title: 'garbled', start: 'next tuesday-ish' },
    { title: 'soonest', start: now + 30 * MINUTE },
    { title: 'now', start: now },
  ];
  assert.equal(nextEventOf(events, now).title, 'soonest');
  assert.equal(nextEventOf(events.filter((e) => e?.title !== 'soonest'), now).title, 'later');
  assert.equal(nextEventOf([{ start: '2029-12-31T00:00:00Z' }, { start: now - 1 }], now), null);
  assert.equal(nextEventOf([], now), null);
  assert.equal(nextEventOf({ start: '2031-01-01' }, now), null);
  assert.equal(nextEventOf(undefined, now), null);
});
