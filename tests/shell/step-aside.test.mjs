import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import process from 'node:process';
import { LOOPBACK_BINARY, REPO_DIR, sleep, artifactPath } from './lib/xsession.mjs';
import { waitFor } from './lib/pet.mjs';
import { withPet } from './lib/pet-on-desktop.mjs';
import { runDoor } from './lib/door.mjs';
import { linesOf } from './lib/child-lines.mjs';
import { centreOf, SCREEN } from './lib/pet-window.mjs';
import { petProcessOf, voluntarySwitches } from './lib/processes.mjs';

// An ordinary window: says "ready" once mapped, "pressed X Y" for each press.
const PLAIN_WINDOW = path.join(REPO_DIR, 'tests', 'fixtures', 'plain-window.py');
// Names a window as the active one on the root, as some window managers leave
// it after minimising it.
const SET_ACTIVE_WINDOW = path.join(REPO_DIR, 'tests', 'fixtures', 'set-active-window.py');
// A limit for the wait, not a measure of speed: the pet reacts to the property
// change itself (no polling), well inside half a second on an idle machine,
// but a loaded two-core CI machine must not turn that into a failure.
const STEP_ASIDE_MS = 3000;
// Long enough for a pet that would react to have reacted.
const NO_CHANGE_MS = 1500;

async function openWindow(xsession, title, { x, y, width, height }) {
  const child = xsession.spawn('/usr/bin/python3', [PLAIN_WINDOW, title, x, y, width, height], {
    stdio: ['ignore', 'pipe', 'inherit'],
    env: { NO_AT_BRIDGE: '1' },
  });
  const said = linesOf(child.stdout);
  await waitFor(`the window ${title}`, () => said.includes('ready'));
  const id = await waitFor(`the window ${title} on screen`, async () => (await xsession.windowsNamed(title))[0]);
  await focus(xsession, title);
  return { child, said, id };
}

const wmctrl = (xsession, ...args) => xsession.run('wmctrl', args);

// Asked again while it has not taken: on a loaded machine openbox now and then
// lets a request to activate pass without acting on it.
async function focus(xsession, title) {
  const id = (await xsession.windowsNamed(title))[0];
  let askedAt = 0;
  await waitFor(`${title} to have the focus`, async () => {
    const active = Number(await xsession.xdotool('getactivewindow'));
    if (active === Number(id)) return true;
    if (Date.now() - askedAt > 1000) {
      askedAt = Date.now();
      await wmctrl(xsession, '-a', title);
    }
    throw new Error(`the focus is on ${await xsession.xdotool('getwindowname', String(active)).catch(() => active)}`);
  });
}

async function inSight(xsession, id) {
  const { stdout } = await xsession.run('xwininfo', ['-id', String(id)]);
  return /Map State:\s+IsViewable/.test(stdout);
}

const stepsAside = (xsession, id, limitMs = STEP_ASIDE_MS) =>
  waitFor('the pet to step aside', async () => !(await inSight(xsession, id)), { limitMs, everyMs: 20 });

async function comesBack(xsession, id, where) {
  await waitFor('the pet to come back', () => inSight(xsession, id));
  await waitFor('the pet back where it was', async () =>
    JSON.stringify(await xsession.geometry(id)) === JSON.stringify(where));
}

async function staysInSight(xsession, id, what) {
  await sleep(NO_CHANGE_MS);
  assert.ok(await inSight(xsession, id), what);
}

test('a full-screen window on the pet\'s monitor sends it aside until it leaves full screen, loses the focus or closes; maximised does not', async () => {
  await withPet({ binary: LOOPBACK_BINARY }, async ({ xsession, id, tuckedAt: where }) => {
    const film = await openWindow(xsession, 'Film', { x: 100, y: 100, width: 640, height: 400 });

    await wmctrl(xsession, '-r', 'Film', '-b', 'add,maximized_vert,maximized_horz');
    await staysInSight(xsession, id, 'a maximised window is not full screen');
    await wmctrl(xsession, '-r', 'Film', '-b', 'remove,maximized_vert,maximized_horz');

    await wmctrl(xsession, '-r', 'Film', '-b', 'add,fullscreen');
    await stepsAside(xsession, id);
    await xsession.screenshot(artifactPath('step-aside-full-screen.png'));
    await wmctrl(xsession, '-r', 'Film', '-b', 'remove,fullscreen');
    await comesBack(xsession, id, where);
    assert.equal(Number(await xsession.xdotool('getactivewindow')), Number(film.id), 'it came back without the focus');
    await xsession.screenshot(artifactPath('step-aside-back.png'));

    // Full screen again, then an ordinary window takes the focus.
    await wmctrl(xsession, '-r', 'Film', '-b', 'add,fullscreen');
    await stepsAside(xsession, id);
    const notes = await openWindow(xsession, 'Notes', { x: 200, y: 200, width: 300, height: 200 });
    await comesBack(xsession, id, where);

    // Full screen once more, and the window closes.
    await focus(xsession, 'Film');
    await stepsAside(xsession, id);
    film.child.kill('SIGTERM');
    await comesBack(xsession, id, where);
    notes.child.kill('SIGTERM');
  });
});

test('a full-screen window minimised, though still named the active window, does not keep the pet aside', async () => {
  await withPet({ binary: LOOPBACK_BINARY }, async ({ xsession, id, tuckedAt: where }) => {
    const film = await openWindow(xsession, 'Film', { x: 100, y: 100, width: 640, height: 400 });
    await wmctrl(xsession, '-r', 'Film', '-b', 'add,fullscreen');
    await stepsAside(xsession, id);
    await xsession.xdotool('windowminimize', String(film.id));
    await xsession.run('/usr/bin/python3', [SET_ACTIVE_WINDOW, String(film.id)]);
    await comesBack(xsession, id, where);
    await staysInSight(xsession, id, 'a minimised full-screen window hides nothing');
    film.child.kill('SIGTERM');
  });
});

// Two monitors on Xorg's dummy driver, as the two-monitor tests lay them out.
const MAIN = { width: 1920, height: 1080, x: 0, y: 0 };
const SIDE = { width: 1280, height: 720, x: 1920, y: 200 };

test('a full-screen window on the other monitor leaves the pet where it is',
  { skip: process.getuid?.() !== 0 && 'Xorg with the dummy driver needs root' }, async () => {
    await withPet({ binary: LOOPBACK_BINARY, monitors: [MAIN, SIDE], screen: MAIN }, async ({ xsession, id, tuckedAt: where }) => {
      await openWindow(xsession, 'Slides', { x: SIDE.x + 100, y: SIDE.y + 100, width: 640, height: 400 });
      await wmctrl(xsession, '-r', 'Slides', '-b', 'add,fullscreen');
      await staysInSight(xsession, id, 'full screen on the other monitor changes nothing');
      assert.deepEqual(await xsession.geometry(id), where);

      // The same on the pet's own monitor sends it aside.
      await openWindow(xsession, 'Game', { x: 100, y: 100, width: 640, height: 400 });
      await wmctrl(xsession, '-r', 'Game', '-b', 'add,fullscreen');
      await stepsAside(xsession, id);
      await wmctrl(xsession, '-r', 'Game', '-b', 'remove,fullscreen');
      await comesBack(xsession, id, where);
    });
  });

// Frames the page has drawn since the counter was installed.
const FRAME_COUNTER = `window.__frames = 0;
  (function count() { window.__frames++; requestAnimationFrame(count); })();`;
const framesDrawn = (pet) => pet.execute('return window.__frames');
const bubbleText = (pet) => pet.execute("return document.querySelector('#bubble .txt').textContent");

test('hidden on demand, the pet catches no click, draws nothing, speaks no line and stays hidden through full screen', async () => {
  await withPet({ binary: LOOPBACK_BINARY }, async ({ xsession, pet, id, tuckedAt: where }) => {
    const desk = await openWindow(xsession, 'Desk', { x: 0, y: 0, width: SCREEN.width, height: SCREEN.height });
    await pet.execute(FRAME_COUNTER);

    assert.deepEqual(await runDoor(xsession, ['hide']), { code: 0, stdout: '', stderr: '' });
    await stepsAside(xsession, id, 5000);
    const orb = centreOf(where);
    await xsession.clickAt(orb.x, orb.y);
    await waitFor('the window under the orb to take the click', () =>
      desk.said.includes(`pressed ${Math.round(orb.x)} ${Math.round(orb.y)}`), { limitMs: 5000 })
      .catch((error) => {
        throw new Error(`${error.message}; the window under it said ${JSON.stringify(desk.said)}`);
      });
    const before = await framesDrawn(pet);
    const petPid = await petProcessOf(pet.driverPid);
    const watcherAsleep = await voluntarySwitches(petPid, 'pemi-watcher');
    await sleep(NO_CHANGE_MS);
    assert.equal(await framesDrawn(pet), before, 'no frame is drawn while hidden');
    assert.equal(await voluntarySwitches(petPid, 'pemi-watcher'), watcherAsleep, 'the click-through watcher sleeps while hidden');

    // Full screen comes and goes: still hidden.
    await wmctrl(xsession, '-r', 'Desk', '-b', 'add,fullscreen');
    await sleep(300);
    await wmctrl(xsession, '-r', 'Desk', '-b', 'remove,fullscreen');
    await sleep(NO_CHANGE_MS);
    assert.equal(await inSight(xsession, id), false, 'a full-screen change does not show it');

    const look = JSON.parse((await runDoor(xsession, ['look'])).stdout);
    assert.deepEqual([look.hidden, look.hiddenWhy, look.hiddenUntil], [true, 'asked', null]);
    assert.deepEqual(await runDoor(xsession, ['say', 'anyone there?']), {
      code: 1, stdout: '', stderr: 'pemi-pet: Pemi is hidden (asked), so the line was not spoken\n',
    });
    const said = await bubbleText(pet);
    assert.equal((await runDoor(xsession, ['feed', '--recovery', '30'])).code, 0);
    assert.equal((await runDoor(xsession, ['remind'])).code, 0);
    assert.equal(await pet.execute('return window.Pemi.getLook().recovery'), 30, 'the feed applies');
    assert.equal(await bubbleText(pet), said, 'its lines are dropped');

    assert.deepEqual(await runDoor(xsession, ['show']), { code: 0, stdout: '', stderr: '' });
    await comesBack(xsession, id, where);
    await waitFor('frames again', async () => (await framesDrawn(pet)) > before);
    const watcherAwake = await voluntarySwitches(petPid, 'pemi-watcher');
    await waitFor('the watcher to run again', async () => (await voluntarySwitches(petPid, 'pemi-watcher')) > watcherAwake);
    assert.equal(await bubbleText(pet), said, 'nothing said while hidden shows up later');
    assert.equal(JSON.parse((await runDoor(xsession, ['look'])).stdout).hidden, false);

    // For a while: until when, as local time.
    const asked = Date.now();
    assert.equal((await runDoor(xsession, ['hide', '1'])).code, 0);
    await stepsAside(xsession, id, 5000);
    const until = JSON.parse((await runDoor(xsession, ['look'])).stdout).hiddenUntil;
    assert.match(until, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d$/);
    assert.ok(Math.abs(Date.parse(until) - (asked + 60000)) < 5000, until);
    // "Bring Pemi back" shows it too.
    assert.equal((await runDoor(xsession, ['reset'])).code, 0);
    await waitFor('the pet to come back', () => inSight(xsession, id));
  });
});
