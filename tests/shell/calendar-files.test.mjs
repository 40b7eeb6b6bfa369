// A calendar the pet follows from a file or a vdir folder: read again when it
// changes, remembered across a restart, titles kept off standard error, look
// and the pet's folders.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { once } from 'node:events';
import { mkdir, readdir, readFile, rename, rm, stat, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { XSession, PET_BINARY, waitFor } from './lib/xsession.mjs';
import { storageHome } from './lib/pet.mjs';
import { runDoor } from './lib/door.mjs';
import { linesOf } from './lib/child-lines.mjs';
import { icalUtc, vcalendar } from './lib/icalendar.mjs';

const MARKER = 'Marker-Title-c41d';
const HOUR = 3600000;
const door = (xsession, args) => runDoor(xsession, args, { binary: PET_BINARY });

const ics = (uid, title, startMs) => vcalendar([`UID:${uid}`, `SUMMARY:${MARKER} ${title}`, `DTSTART:${icalUtc(startMs)}`]);

// "2026-12-18T09:30:00+01:00", as look gives a start: local time, whole seconds.
function localIso(ms) {
  const at = new Date(Math.floor(ms / 1000) * 1000);
  const two = (n) => String(Math.abs(n)).padStart(2, '0');
  const offset = -at.getTimezoneOffset();
  return `${at.getFullYear()}-${two(at.getMonth() + 1)}-${two(at.getDate())}T${two(at.getHours())}:${two(at.getMinutes())}:${two(at.getSeconds())}` +
    `${offset < 0 ? '-' : '+'}${two(Math.trunc(offset / 60))}:${two(offset % 60)}`;
}

// Today and tomorrow is what is read: hours ahead always fall inside it.
const soon = (hours) => Date.now() + hours * HOUR;

async function filesUnder(root) {
  const found = [];
  for (const entry of await readdir(root, { withFileTypes: true, recursive: true }).catch(() => [])) {
    if (entry.isFile()) found.push(path.join(entry.parentPath ?? entry.path, entry.name));
  }
  return found;
}

test('a followed folder and file are read again as they change, the choice outlives a restart, and no title is written anywhere', async () => {
  const xsession = await XSession.start({ compositor: false });
  const home = await storageHome();
  const calendars = path.join(path.dirname(home.env.XDG_DATA_HOME), 'calendars');
  const vdir = path.join(calendars, 'work');
  const single = path.join(calendars, 'home.ics');
  const errors = [];
  let pet = null;
  const startPet = async () => {
    pet = xsession.spawn(PET_BINARY, [], { env: home.env, stdio: ['ignore', 'ignore', 'pipe'] });
    errors.push(linesOf(pet.stderr));
    return waitFor('the pet to answer', async () => (await door(xsession, ['look'])).code === 0);
  };
  const look = async () => JSON.parse((await door(xsession, ['look'])).stdout);
  const nextStartBecomes = (expected) =>
    waitFor(`the next start to be ${expected}`, async () => (await look()).nextEventStart === expected, { limitMs: 10000 });
  try {
    await mkdir(vdir, { recursive: true });
    const later = soon(3);
    const sooner = soon(1);
    await writeFile(path.join(vdir, 'later.ics'), ics('later', 'later', later));
    await writeFile(path.join(vdir, 'broken.ics'), vcalendar(['UID:b', `SUMMARY:${MARKER}`], { version: false }));
    await startPet();
    assert.deepEqual([(await look()).calendars, (await look()).nextEventStart], [[], null]);

    const followed = await door(xsession, ['calendar', '--ics', vdir]);
    assert.deepEqual(followed, { code: 0, stdout: '', stderr: '' });
    assert.deepEqual((await look()).calendars, ['ics-folder']);
    await nextStartBecomes(localIso(later));

    // A sync writes a new file into the folder, then takes one away.
    await writeFile(path.join(vdir, 'sooner.ics'), ics('sooner', 'sooner', sooner));
    await nextStartBecomes(localIso(sooner));
    await rm(path.join(vdir, 'sooner.ics'));
    await nextStartBecomes(localIso(later));

    // One file, replaced whole as an editor saves it.
    await writeFile(single, ics('home', 'home', later));
    assert.equal((await door(xsession, ['calendar', '--ics', single])).code, 0);
    assert.deepEqual((await look()).calendars, ['ics-file']);
    await nextStartBecomes(localIso(later));
    await writeFile(`${single}.tmp`, ics('home', 'home', sooner));
    await rename(`${single}.tmp`, single);
    await nextStartBecomes(localIso(sooner));

    // What cannot be followed is refused, and the file stays followed.
    const missing = await door(xsession, ['calendar', '--ics', path.join(calendars, 'gone.ics')]);
    assert.notEqual(missing.code, 0);
    assert.match(missing.stderr, /gone\.ics: no such file or folder/);
    const plain = await door(xsession, ['calendar', '--ics', 'http://calendar.example/a.ics']);
    assert.notEqual(plain.code, 0);
    assert.match(plain.stderr, /must be https/);
    assert.deepEqual((await look()).calendars, ['ics-file']);

    // A restart follows the remembered file without being asked.
    assert.equal((await door(xsession, ['quit'])).code, 0);
    await once(pet, 'exit');
    await startPet();
    await nextStartBecomes(localIso(sooner));
    assert.deepEqual((await look()).calendars, ['ics-file']);
    const remembered = path.join(home.env.XDG_CONFIG_HOME, 'pemi-pet', 'calendar.json');
    assert.deepEqual(JSON.parse(await readFile(remembered, 'utf8')), { ics: single });
    assert.equal((await stat(remembered)).mode & 0o777, 0o600);

    assert.equal((await door(xsession, ['quit'])).code, 0);
    await once(pet, 'exit');
    const said = errors.flat().join('\n');
    assert.match(said, /broken\.ics: an event without a readable start was skipped/);
    assert.equal(said.includes(MARKER), false, 'no title on standard error');
    for (const variable of ['XDG_DATA_HOME', 'XDG_CACHE_HOME', 'XDG_CONFIG_HOME']) {
      for (const file of await filesUnder(home.env[variable])) {
        assert.equal((await readFile(file)).includes(MARKER), false, `no title in ${file}`);
      }
    }
  } finally {
    if (pet && pet.exitCode === null) pet.kill('SIGKILL');
    await xsession.close();
    await home.remove();
  }
});
