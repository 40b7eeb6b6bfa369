// A followed folder of calendars made to hold a reader for minutes: the pet
// still answers, reads the ordinary calendar beside them, and still ends.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { once } from 'node:events';
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { XSession, PET_BINARY, waitFor } from './lib/xsession.mjs';
import { storageHome } from './lib/pet.mjs';
import { runDoor } from './lib/door.mjs';
import { icalUtc, vcalendar } from './lib/icalendar.mjs';

const door = (xsession, args) => runDoor(xsession, args, { binary: PET_BINARY });
const START = '20200101T000000Z';

const HOSTILE = {
  'seconds-on-feb-30.ics': vcalendar(['UID:s', `DTSTART:${START}`, 'RRULE:FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=30']),
  'minutes-on-feb-30.ics': vcalendar(['UID:m', `DTSTART:${START}`, 'RRULE:FREQ=MINUTELY;BYMONTH=2;BYMONTHDAY=30']),
  'zone-every-second.ics': [
    'BEGIN:VCALENDAR', 'VERSION:2.0', 'BEGIN:VTIMEZONE', 'TZID:Odd', 'BEGIN:STANDARD', 'DTSTART:19700101T000000',
    'TZOFFSETFROM:+0100', 'TZOFFSETTO:+0100', 'RRULE:FREQ=SECONDLY', 'END:STANDARD', 'END:VTIMEZONE',
    'BEGIN:VEVENT', 'UID:z', 'DTSTART;TZID=Odd:20200101T120000', 'END:VEVENT', 'END:VCALENDAR', '',
  ].join('\r\n'),
};

// Well past a clean end; a pet that cannot be ended fails here.
const END_LIMIT_MS = 10000;

test('a followed folder of hostile calendars leaves the pet answering, its ordinary calendar read, and its end on SIGTERM', async () => {
  const xsession = await XSession.start({ compositor: false });
  const home = await storageHome();
  const vdir = path.join(path.dirname(home.env.XDG_DATA_HOME), 'calendars', 'hostile');
  try {
    await mkdir(vdir, { recursive: true });
    for (const [name, text] of Object.entries(HOSTILE)) await writeFile(path.join(vdir, name), text);
    const ordinary = Date.now() + 2 * 3600000;
    await writeFile(path.join(vdir, 'ordinary.ics'), vcalendar(['UID:o', 'SUMMARY:o', `DTSTART:${icalUtc(ordinary)}`]));
    const pet = xsession.spawn(PET_BINARY, [], { env: home.env, stdio: ['ignore', 'ignore', 'ignore'] });
    const exited = once(pet, 'exit');
    await waitFor('the pet to answer', async () => (await door(xsession, ['look'])).code === 0, { limitMs: 60000 });

    assert.equal((await door(xsession, ['calendar', '--ics', vdir])).code, 0);
    const look = await door(xsession, ['look']);
    assert.equal(look.code, 0);
    assert.deepEqual(JSON.parse(look.stdout).calendars, ['ics-folder']);
    await waitFor('the ordinary event to be next', async () => {
      const next = JSON.parse((await door(xsession, ['look'])).stdout).nextEventStart;
      return next !== null && Math.abs(Date.parse(next) - ordinary) < 1000;
    }, { limitMs: 10000 });

    const asked = Date.now();
    pet.kill('SIGTERM');
    let timer;
    const limit = new Promise((_, reject) => {
      timer = setTimeout(() => {
        pet.kill('SIGKILL');
        reject(new Error(`the pet did not end within ${END_LIMIT_MS} ms`));
      }, END_LIMIT_MS);
    });
    const [code, signal] = await Promise.race([exited, limit]).finally(() => clearTimeout(timer));
    console.log(`SIGTERM: ended ${Date.now() - asked} ms after it was asked`);
    assert.deepEqual({ code, signal }, { code: 0, signal: null });
  } finally {
    await xsession.close();
    await home.remove();
  }
});
