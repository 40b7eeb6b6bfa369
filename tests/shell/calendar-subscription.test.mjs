// A calendar subscription served by a loopback stand-in: the pet fetches it,
// asks again with the ETag it got (a 304 leaves its events), and keeps them
// through failures while it waits longer and longer between attempts. The
// loopback build counts the schedule's minutes in seconds here.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { once } from 'node:events';
import http from 'node:http';
import { LOOPBACK_BINARY, waitFor } from './lib/xsession.mjs';
import { XSession, storageHome } from './lib/pet.mjs';
import { runDoor } from './lib/door.mjs';
import { linesOf } from './lib/child-lines.mjs';
import { icalUtc, vcalendar } from './lib/icalendar.mjs';

const MINUTE_SECONDS = 1;
const REFRESH_MS = 15 * MINUTE_SECONDS * 1000;
// The first waits after failures in a row, as the schedule's table has them.
const BACKOFF_MS = [1, 2, 4].map((minutes) => minutes * MINUTE_SECONDS * 1000);
// g_timeout_add_seconds may fire up to a quarter of a second early.
const TIMER_SLACK_MS = 300;
const MARKER = 'Marker-Title-51c9';
const TOKEN = 'private-token-2d7e';
const HOUR = 3600000;

const calendar = (start) =>
  vcalendar([`UID:${start}`, `SUMMARY:${MARKER}`, `DTSTART:${icalUtc(start)}`, `DTEND:${icalUtc(start + HOUR / 2)}`]);

// The stand-in: one .ics with an ETag, answered 304 to a request that carries
// it, or 500 while `failing`. Each request is recorded with what it carried
// and how it was answered.
async function startStandIn() {
  const state = { failing: false, etag: '"v1"', body: '', requests: [] };
  const server = http.createServer((request, response) => {
    const seen = { at: Date.now(), url: request.url, ifNoneMatch: request.headers['if-none-match'] ?? null };
    state.requests.push(seen);
    if (state.failing) seen.status = 500;
    else if (seen.ifNoneMatch === state.etag) seen.status = 304;
    else seen.status = 200;
    response.writeHead(seen.status, seen.status === 500 ? {} : { ETag: state.etag, 'Content-Type': 'text/calendar' });
    response.end(seen.status === 200 ? state.body : '');
  });
  server.listen(0, '127.0.0.1');
  await once(server, 'listening');
  return { state, port: server.address().port, close: () => new Promise((resolve) => server.close(resolve)) };
}

// The next event's start as `look` gives it, in milliseconds (a local time).
async function nextEventStart(xsession) {
  const answer = await runDoor(xsession, ['look']);
  assert.equal(answer.code, 0, answer.stderr);
  assert.equal(answer.stdout.includes(MARKER), false, 'no title in look');
  const look = JSON.parse(answer.stdout);
  return look.nextEventStart ? { start: Date.parse(look.nextEventStart), look } : { start: null, look };
}

test('a subscription is fetched, refreshed with its ETag at no cost, and kept through failures while the pet backs off', async () => {
  const standIn = await startStandIn();
  const first = Math.floor((Date.now() + 2 * HOUR) / 1000) * 1000;
  standIn.state.body = calendar(first);
  const xsession = await XSession.start({ compositor: false });
  const home = await storageHome();
  try {
    const pet = xsession.spawn(LOOPBACK_BINARY, [], {
      env: { ...home.env, PEMI_TEST_SUBSCRIPTION_MINUTE_SECONDS: String(MINUTE_SECONDS) },
      stdio: ['ignore', 'ignore', 'pipe'],
    });
    const errors = linesOf(pet.stderr);
    await waitFor('the pet to answer', async () => (await runDoor(xsession, ['look'])).code === 0, { limitMs: 60000 });

    const url = `http://127.0.0.1:${standIn.port}/cal.ics?token=${TOKEN}`;
    assert.deepEqual(await runDoor(xsession, ['calendar', '--ics', url]), { code: 0, stdout: '', stderr: '' });

    // The first fetch: the event arrives.
    const fetched = await waitFor('the event to arrive', async () => {
      const next = await nextEventStart(xsession);
      return next.start !== null && next;
    });
    assert.equal(fetched.start, first);
    assert.deepEqual(fetched.look.calendars, ['ics-subscription']);
    assert.deepEqual(standIn.state.requests.map((r) => [r.ifNoneMatch, r.status]), [[null, 200]]);

    // The refresh carries the ETag and gets a 304: the event stays.
    await waitFor('the refresh', () => standIn.state.requests.length >= 2, { limitMs: REFRESH_MS + 20000 });
    const refresh = standIn.state.requests[1];
    assert.deepEqual([refresh.ifNoneMatch, refresh.status], ['"v1"', 304]);
    assert.ok(refresh.at - standIn.state.requests[0].at >= REFRESH_MS - TIMER_SLACK_MS, 'not before the refresh interval');
    assert.equal((await nextEventStart(xsession)).start, first);

    // Failures: the event stays, and each attempt waits longer than the last.
    standIn.state.failing = true;
    const failures = () => standIn.state.requests.filter((r) => r.status === 500);
    await waitFor('four failed attempts', () => failures().length >= 4, {
      limitMs: REFRESH_MS + BACKOFF_MS.reduce((a, b) => a + b) + 30000,
      everyMs: 200,
    });
    const times = failures().slice(0, 4).map((r) => r.at);
    const gaps = times.slice(1).map((at, i) => at - times[i]);
    gaps.forEach((gap, i) => assert.ok(gap >= BACKOFF_MS[i] - TIMER_SLACK_MS, `wait ${i + 1} was ${gap} ms`));
    assert.ok(gaps[0] < gaps[1] && gaps[1] < gaps[2], `the waits grow: ${gaps.join(', ')} ms`);
    assert.ok(failures().every((r) => r.ifNoneMatch === '"v1"'), 'the validators stay through failures');
    assert.equal((await nextEventStart(xsession)).start, first, 'the last events stay');

    // Recovery: a new calendar arrives at the next attempt.
    const second = first - HOUR;
    standIn.state.body = calendar(second);
    standIn.state.etag = '"v2"';
    standIn.state.failing = false;
    await waitFor('the new calendar', async () => (await nextEventStart(xsession)).start === second, { limitMs: 30000 });

    const stderr = errors.join('\n');
    assert.match(stderr, /calendar subscription at 127\.0\.0\.1: it answered 500/);
    for (const secret of [MARKER, TOKEN, 'cal.ics']) assert.equal(stderr.includes(secret), false, `${secret} on standard error`);
  } finally {
    await xsession.close();
    await standIn.close();
    await home.remove();
  }
});
