import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import process from 'node:process';
import path from 'node:path';
import { promisify } from 'node:util';
import { LOOPBACK_BINARY, PET_BINARY, REPO_DIR, artifactPath, sleep } from './lib/xsession.mjs';
import { XSession, bubbleAtRest, storageHome, waitFor } from './lib/pet.mjs';
import { startPet, withPet } from './lib/pet-on-desktop.mjs';
import { icalDate, icalUtc, vcalendar } from './lib/icalendar.mjs';
import { runDoor, startLoopbackBriefService } from './lib/door.mjs';
import { webProcessesOf } from './lib/processes.mjs';
import { SETTLE_MS } from './lib/settle.mjs';
import { dragOrb, gently, line, restingGeometry, arrivedAt, SCREEN, INSET } from './lib/pet-window.mjs';

// A GL driver that notes each process initialising it.
const EGL_NOTED = path.join(REPO_DIR, 'tests', 'fixtures', 'egl-noted.c');

const NOT_RUNNING = 'pemi-pet: Pemi is not running on this desktop session\n';

// What the page shows and holds that a request could change.
const pageState = (session) =>
  session.execute(`
    const txt = document.querySelector('#bubble .txt');
    const S = window.__PEMI_DEBUG__.S;
    return { text: txt.textContent, elements: txt.childElementCount,
             look: window.Pemi.getLook(), fedMetrics: S.fedMetrics, wearable: S.WEARABLE,
             chip: document.getElementById('chipLabel').textContent };
  `);

test('a command with no pet running says so and fails', async () => {
  const xsession = await XSession.start({ compositor: false });
  try {
    const onBus = await runDoor(xsession, ['look']);
    assert.deepEqual(onBus, { code: 1, stdout: '', stderr: NOT_RUNNING });
    const noBus = await runDoor(xsession, ['say', 'hi'], { env: { DBUS_SESSION_BUS_ADDRESS: 'unix:path=/nonexistent' } });
    assert.deepEqual(noBus, { code: 1, stdout: '', stderr: NOT_RUNNING });
  } finally {
    await xsession.close();
  }
});

describe('the command door of a running pet', () => {
  let started;
  let xsession;
  let session;
  let brief;
  let files;

  before(async () => {
    brief = await startLoopbackBriefService();
    files = await mkdtemp(path.join(os.tmpdir(), 'pemi-door-'));
    started = await startPet({ binary: LOOPBACK_BINARY, compositor: false });
    ({ xsession, pet: session } = started);
  });

  after(async () => {
    await started?.close();
    await brief?.close();
    if (files) await rm(files, { recursive: true, force: true });
  });

  test('a second plain start brings the running pet forward instead of starting another, and loads no GL driver', async () => {
    await session.execute('window.__doorProbe = 1');
    const notes = path.join(files, 'egl-notes');
    const driver = path.join(files, 'egl-noted.so');
    await promisify(execFile)('cc', ['-shared', '-fPIC', '-o', driver, EGL_NOTED, '-ldl']);
    await writeFile(notes, '');
    const second = await runDoor(xsession, [], { env: { LD_PRELOAD: driver, PEMI_EGL_NOTES: notes } });
    assert.deepEqual(second, { code: 0, stdout: '', stderr: '' });
    assert.equal(await readFile(notes, 'utf8'), '', 'no process of the second start initialised EGL');
    assert.equal((await xsession.windowsNamed('Pemi')).length, 1);
    assert.equal(await session.execute('return window.__doorProbe'), 1, 'the same page, not reloaded');
  });

  test('feed speaks the read, and the brief service gets the wearable and its metrics 550 ms later', async () => {
    brief.requests.length = 0;
    const sentAt = Date.now();
    const fed = await runDoor(xsession, ['feed', '--recovery', '90', '--source', 'Oura', '--hrv', '55']);
    assert.deepEqual(fed, { code: 0, stdout: '', stderr: '' });
    const page = await pageState(session);
    assert.equal(page.text, 'Sleep ran deep and your heart settled early — full tank today.');
    assert.deepEqual([page.look.recovery, page.wearable, page.fedMetrics], [90, 'oura', { hrv: 55 }]);
    assert.equal(page.chip, 'Pemi · reading your Oura');
    const request = await waitFor('the brief request', () => brief.requests[0]);
    assert.ok(Date.now() - sentAt >= 550, 'not before the debounce');
    assert.deepEqual(request.body, { wearable: 'oura', metrics: { recovery: 90, hrv: 55 } });
    assert.equal(request.origin, 'app://localhost');
  });

  test('gesture peace pauses nudges and the stroll for 120 minutes', async () => {
    const answer = await runDoor(xsession, ['gesture', 'peace']);
    assert.deepEqual(answer, { code: 0, stdout: '', stderr: '' });
    const paused = await session.execute(`const S = window.__PEMI_DEBUG__.S;
      return { minutes: (S.nudgesPausedUntil - performance.now()) / 60000,
               text: document.querySelector('#bubble .txt').textContent };`);
    assert.ok(paused.minutes > 119 && paused.minutes <= 120, `${paused.minutes} minutes`);
    assert.equal(paused.text, 'Nudges paused — I\'ll stay quiet a bit.');
  });

  test('calendar --ics follows a vdir folder: the next event in the page is the soonest instance, an all-day one marked, no title from the door', async () => {
    const MARKER = 'Marker-Title-7f3a';
    const hour = 3600000;
    const daily = Math.floor((Date.now() + hour) / 1000) * 1000;
    const tomorrow = new Date();
    tomorrow.setDate(tomorrow.getDate() + 1);
    const day = icalDate(tomorrow);
    const vdir = path.join(files, 'vdir');
    await promisify(execFile)('mkdir', ['-p', vdir]);
    await writeFile(path.join(vdir, 'once.ics'), vcalendar(['UID:once', `SUMMARY:${MARKER} once`, `DTSTART:${icalUtc(Date.now() + 2 * hour)}`]));
    await writeFile(path.join(vdir, 'daily.ics'), vcalendar(['UID:daily', `SUMMARY:${MARKER} daily`, `DTSTART:${icalUtc(daily - 365 * 24 * hour)}`, 'RRULE:FREQ=DAILY']));
    await writeFile(path.join(vdir, 'day.ics'), vcalendar(['UID:day', `SUMMARY:${MARKER} all day`, `DTSTART;VALUE=DATE:${day}`]));
    await writeFile(path.join(vdir, 'broken.ics'), vcalendar(['UID:broken', `SUMMARY:${MARKER} broken`]));

    const followed = await runDoor(xsession, ['calendar', '--ics', vdir]);
    const held = await waitFor('the events to reach the page', () => session.execute(`const S = window.__PEMI_DEBUG__.S;
      return S.nextEvent && { next: S.nextEvent, ahead: S.calendarAhead.map((e) => [e.event.title, e.allDay]) };`));
    const look = await runDoor(xsession, ['look']);

    assert.deepEqual(followed, { code: 0, stdout: '', stderr: '' });
    assert.equal(look.stdout.includes(MARKER), false, 'no title in look');
    assert.deepEqual(held.next, { title: `${MARKER} daily`, start: daily, allDay: false });
    assert.deepEqual(held.ahead.filter(([title]) => title !== `${MARKER} daily`), [
      ...(Date.now() + 2 * hour < new Date(tomorrow.getFullYear(), tomorrow.getMonth(), tomorrow.getDate()).getTime()
        ? [[`${MARKER} once`, false], [`${MARKER} all day`, true]]
        : [[`${MARKER} all day`, true], [`${MARKER} once`, false]]),
    ]);
  });

  test('look prints the current look as JSON, and from the shell whether Pemi is hidden', async () => {
    const { code, stdout, stderr } = await runDoor(xsession, ['look']);
    assert.equal(stderr, '');
    assert.equal(code, 0);
    assert.ok(stdout.endsWith('\n'));
    const { hidden, hiddenWhy, hiddenUntil, calendars, nextEventStart, connections, ...look } = JSON.parse(stdout);
    assert.deepEqual(look, await session.execute('return window.Pemi.getLook()'));
    assert.deepEqual(Object.keys(JSON.parse(stdout)), [
      'skin', 'theme', 'frozen', 'focus', 'lapPace', 'opacity', 'recovery', 'hidden', 'hiddenWhy', 'hiddenUntil',
      'calendars', 'nextEventStart', 'connections',
    ]);
    assert.deepEqual([hidden, hiddenWhy, hiddenUntil], [false, null, null]);
    assert.deepEqual(connections, [], 'no wearable connected');
  });

  test('hostile but valid text is said exactly, as plain text', async () => {
    const texts = [
      'She said "hi" \\ then \'bye\'',
      '</script><script>window.__owned = 1</script>',
      '<b>bold</b> <img src=x onerror="window.__owned = 1">',
      'line\u2028separator\u2029paragraph ${window.__owned = 1} `tick`',
    ];
    for (const text of texts) {
      const said = await runDoor(xsession, ['say', '--', text]);
      assert.deepEqual(said, { code: 0, stdout: '', stderr: '' }, text);
      const fed = await runDoor(xsession, ['feed', '--source', text]);
      assert.deepEqual(fed, { code: 0, stdout: '', stderr: '' }, text);
      const page = await pageState(session);
      assert.equal(page.text, text);
      assert.equal(page.elements, 0, 'no markup made it into the bubble');
      assert.equal(page.chip, `Pemi · reading your ${text}`);
      assert.equal(page.wearable, text.toLowerCase());
    }
    assert.equal(await session.execute("return document.getElementById('chipLabel').childElementCount"), 1, 'only the bold name');
    assert.equal(await session.execute('return window.__owned'), null);
  });

  test('malformed input is refused with a clear error and leaves the pet as it was', async () => {
    const big = path.join(files, 'big.json');
    await writeFile(big, `{"recovery": 90, "pad": "${'x'.repeat(2 * 1024 * 1024)}"}`);
    const broken = path.join(files, 'broken.json');
    await writeFile(broken, '{"recovery": 90, "source": "Oura"');
    const cases = [
      { args: ['feed', '--recovery', 'abc'], error: '--recovery must be a number' },
      { args: ['feed', '--json', big], error: `${big} is larger than 1 MiB` },
      { args: ['feed', '--json', broken], error: `${broken} is not valid JSON (at byte 34)` },
      { args: ['calendar', '-'], input: '{"title": "not a list"}', error: 'a calendar must be a JSON list of events' },
      { args: ['dance'], error: 'unknown command dance' },
      { args: ['hide', '0'], error: 'the minutes must be a number above 0, at most 10080 (a week)' },
      { args: ['hide', '10081'], error: 'the minutes must be a number above 0, at most 10080 (a week)' },
      { args: ['hide', 'soon'], error: 'MINUTES must be a number' },
      { args: ['show', 'now'], error: 'usage: pemi-pet show' },
    ];
    await session.execute("window.Pemi.say('steady')");
    const before = await pageState(session);
    for (const c of cases) {
      const answer = await runDoor(xsession, c.args, { input: c.input });
      assert.equal(answer.code, 2, c.args.join(' '));
      assert.equal(answer.stdout, '');
      assert.equal(answer.stderr, `pemi-pet: ${c.error}\nTry 'pemi-pet --help'.\n`);
    }
    assert.deepEqual(await pageState(session), before);
    assert.equal((await runDoor(xsession, ['look'])).code, 0, 'the pet still answers');
  });

  test('the running pet checks a request itself, however it arrives', async () => {
    // Straight over the bus, past the command line's own checks.
    const [name] = (await xsession.busNames()).filter((n) => n.endsWith('.pemi-pet'));
    const objectPath = '/' + name.replaceAll('.', '/').replaceAll('-', '_');
    const send = async (request) => {
      const argv = `[b'pemi-pet', b'${request.replaceAll('\\', '\\\\').replaceAll("'", "\\'")}']`;
      const { stdout } = await xsession.run('gdbus', [
        'call', '--session', '--dest', name, '--object-path', objectPath,
        '--method', 'org.gtk.Application.CommandLine', '/org/gtk/Application/CommandLine', argv, '{}',
      ]);
      return stdout.trim();
    };
    await session.execute("window.Pemi.say('steady')");
    const before = await pageState(session);
    for (const request of [
      '{"command": "say", "text": ""}',
      '{"command": "say", "text": "a\\u0000b"}',
      '{"command": "feed", "record": {"recovery": "90"}}',
      '{"command": "gesture", "name": "fist"}',
      '{"command": "eval", "code": "window.__owned = 1"}',
      '{"command": "hide", "minutes": -1}',
      'not json',
    ]) {
      assert.equal(await send(request), '(2,)', request);
    }
    assert.deepEqual(await pageState(session), before);
    assert.equal(await send('{"command": "say", "text": "checked"}'), '(0,)');
    assert.equal((await pageState(session)).text, 'checked');
  });
});

test('reset puts a moved, pinned, chat-sized pet back bottom-right, unpinned, at its default size', () =>
  withPet({}, async ({ xsession, pet, id }) => {
    await dragOrb(xsession, id, gently(line(-500, -300, 10)), { stepMs: 60 });
    await pet.execute('window.Pemi.petChatWindow(true); window.Pemi.setFrozen(true);');
    const moved = await waitFor('the chat size', async () => {
      const g = await restingGeometry(xsession, id);
      return g.width === 380 && g;
    });
    assert.ok(moved.x + moved.width < SCREEN.width - INSET, `moved away: ${JSON.stringify(moved)}`);

    const answer = await runDoor(xsession, ['reset'], { binary: PET_BINARY });
    assert.deepEqual(answer, { code: 0, stdout: '', stderr: '' });
    const back = await arrivedAt(xsession, id, { x: SCREEN.width - INSET, y: SCREEN.height - INSET });
    assert.deepEqual([back.width, back.height], [360, 420]);
    assert.equal((await pet.execute('return window.Pemi.getLook()')).frozen, false);
  }));

test('a request the pet could not carry out exits 1 with the reason, never 0', async () => {
  const xsession = await XSession.start({ compositor: false });
  const home = await storageHome();
  const pet = xsession.spawn(PET_BINARY, [], { env: home.env });
  const door = (args) => runDoor(xsession, args, { binary: PET_BINARY });
  try {
    await waitFor('the pet to answer', async () => (await door(['look'])).code === 0);
    const webProcesses = await webProcessesOf(pet.pid);
    assert.ok(webProcesses.length > 0, 'the page has a web process');
    for (const pid of webProcesses) process.kill(pid, 'SIGKILL');
    await waitFor('the web process to be gone', async () => (await webProcessesOf(pet.pid))
      .every((pid) => !webProcesses.includes(pid)));

    // Whatever the pet then does with the page, a look either prints it or fails.
    const answer = await door(['look']);
    if (answer.code === 0) {
      assert.notEqual(answer.stdout, '', `a look that exits 0 prints the look, not: ${answer.stderr}`);
      assert.equal(typeof JSON.parse(answer.stdout).recovery, 'number');
    } else {
      assert.equal(answer.code, 1);
      assert.equal(answer.stdout, '');
      assert.match(answer.stderr, /^pemi-pet: .+\n$/);
    }
  } finally {
    if (pet.exitCode === null) pet.kill('SIGKILL');
    await xsession.close();
    await home.remove();
  }
});

test('reset with the chat open folds the chat away; closing a later chat keeps the default size', () =>
  withPet({}, async ({ xsession, pet, id }) => {
    await pet.execute(`for (let i = 0; i < 3; i++) window.dispatchEvent(new KeyboardEvent('keydown', { key: '+' }));`);
    await waitFor('the larger pet', async () => (await restingGeometry(xsession, id)).width === 432);
    await pet.execute("document.getElementById('teachTab').click();");
    await waitFor('the chat size', async () => (await restingGeometry(xsession, id)).width === 380);

    const answer = await runDoor(xsession, ['reset'], { binary: PET_BINARY });
    assert.deepEqual(answer, { code: 0, stdout: '', stderr: '' });
    const back = await arrivedAt(xsession, id, { x: SCREEN.width - INSET, y: SCREEN.height - INSET });
    assert.deepEqual([back.width, back.height], [360, 420]);
    assert.equal(await pet.execute("return document.getElementById('teach').classList.contains('closed');"), true,
      'the chat folded away');

    await pet.execute("document.getElementById('teachTab').click();");
    await waitFor('the chat size again', async () => (await restingGeometry(xsession, id)).width === 380);
    // The chat's opening ends with a move onto the monitor; a person closes it after that.
    await sleep(SETTLE_MS);
    await pet.execute("document.getElementById('teachMin').click();");
    const again = await arrivedAt(xsession, id, { x: SCREEN.width - INSET, y: SCREEN.height - INSET });
    assert.deepEqual([again.width, again.height], [360, 420], 'the reset is not undone');
  }));

test('a long line said while tucked on a small screen wraps inside it, 8 px from its edge, every word shown', () =>
  withPet({}, async ({ xsession, pet, id }) => {
    const g = await restingGeometry(xsession, id);
    // The start greeting comes and goes first, so it cannot replace the line.
    const shown = () => pet.execute(`const el = document.getElementById('bubble');
      return el.classList.contains('show') && getComputedStyle(el).opacity === '1' && el.style.left !== '';`);
    await waitFor('the greeting', shown);
    await waitFor('the greeting to end', async () => !(await shown()), { limitMs: 15000 });
    const text = 'This is a fairly long line to see where the bubble goes when the pet is tucked.';
    const answer = await runDoor(xsession, ['say', text], { binary: PET_BINARY });
    assert.deepEqual(answer, { code: 0, stdout: '', stderr: '' });
    await waitFor('the line placed and faded in', shown);
    await waitFor("the entrance's scale", () => bubbleAtRest(pet));
    await sleep(400); // the compositor's next paint, for the screenshot
    const b = await pet.execute(`
      const el = document.getElementById('bubble');
      const txt = el.querySelector('.txt');
      const range = document.createRange();
      range.selectNodeContents(txt);
      const lines = [...range.getClientRects()].map((r) => ({ left: r.left, right: r.right }));
      return { shown: el.classList.contains('show'), text: txt.textContent, lines,
               left: el.offsetLeft, width: el.offsetWidth,
               cut: txt.scrollWidth > txt.clientWidth || el.scrollWidth > el.clientWidth };`);
    await xsession.screenshot(artifactPath('shell-long-line-tucked.png'));
    assert.equal(b.shown, true);
    assert.equal(b.text, text);
    assert.ok(Math.abs(g.x + b.left + b.width - (SCREEN.width - 8)) <= 1,
      `the bubble's right edge 8 px inside the screen's: ${g.x + b.left + b.width}`);
    assert.ok(g.x + b.left >= 8, `and its left edge on screen: ${g.x + b.left}`);
    assert.equal(b.cut, false, 'nothing overflows the bubble');
    assert.ok(b.lines.length >= 2, `the line wraps: ${JSON.stringify(b.lines)}`);
    for (const r of b.lines) {
      assert.ok(g.x + r.right <= SCREEN.width - 8 && r.left >= b.left, `every word inside the bubble and the screen: ${JSON.stringify(r)}`);
    }
  }));
