import { test } from 'node:test';
import assert from 'node:assert/strict';
import process from 'node:process';
import { LOOPBACK_BINARY, artifactPath, sleep } from './lib/xsession.mjs';
import { XSession, openPet, closePet, storageHome, waitFor } from './lib/pet.mjs';
import { runDoor, startLoopbackBriefService } from './lib/door.mjs';
import { petWindowId, restingGeometry, centreOf } from './lib/pet-window.mjs';
import { webProcessesOf } from './lib/processes.mjs';
import { SETTLE_MS } from './lib/settle.mjs';
import { windowBelow } from './lib/window-below.mjs';

// A dead page's pet must be whole again this soon after its web process died.
const BACK_WITHIN_MS = 10000;
const CHAT_SIZE = { width: 380, height: 560 };
const HISTORY_KEY = 'talvek:pet:teachchat';

// Kills the pet's page process as a crash or the out-of-memory killer would;
// returns when it was killed.
async function killPage(petPid) {
  const pids = await waitFor('the page process', async () => {
    const found = await webProcessesOf(petPid);
    return found.length > 0 && found;
  });
  for (const pid of pids) process.kill(pid, 'SIGKILL');
  return { pids, at: Date.now() };
}

// Clicks where the pointer rests until the window below gets a press; the pet
// takes clicks there until it has noticed that its page died.
async function clickReachesBelow(xsession, below, note) {
  const before = below.presses();
  await waitFor(note, async () => {
    await xsession.xdotool('click', 1);
    await sleep(100);
    return below.presses() > before;
  }, { limitMs: 5000, everyMs: 0 });
}

// Dark pixels of the window's on-screen part outside the orb's body, over a
// white window below: a line's bubble is a dark box there; the orb's glow and
// motes are faint. Sampled every other pixel both ways.
async function darkOutsideOrb(xsession, g) {
  const pixels = await xsession.pixels();
  const c = centreOf(g);
  const r = 0.34 * Math.min(g.width, g.height);
  let dark = 0;
  for (let y = Math.max(0, g.y); y < Math.min(xsession.size.height, g.y + g.height); y += 2) {
    for (let x = Math.max(0, g.x); x < Math.min(xsession.size.width, g.x + g.width); x += 2) {
      if ((x - c.x) ** 2 + (y - c.y) ** 2 <= r * r) continue;
      if (pixels.at(x, y).every((channel) => channel < 90)) dark += 1;
    }
  }
  return dark;
}
// A line's bubble gives several hundred such samples, an orb alone none.
const BUBBLE_DARK = 300;

// How much of the orb's core (a circle of a fifth of the window's side around
// its centre) differs from the white window below.
async function orbCover(xsession, g) {
  const pixels = await xsession.pixels();
  const c = centreOf(g);
  const r = 0.2 * Math.min(g.width, g.height);
  let drawn = 0;
  let all = 0;
  for (let y = Math.round(c.y - r); y <= c.y + r; y += 2) {
    for (let x = Math.round(c.x - r); x <= c.x + r; x += 2) {
      if ((x - c.x) ** 2 + (y - c.y) ** 2 > r * r || x >= xsession.size.width || y >= xsession.size.height) continue;
      all += 1;
      const [red, green, blue] = pixels.at(x, y);
      if (red + green + blue < 720) drawn += 1;
    }
  }
  return drawn / all;
}

// Things the test finds out through WebDriver before the crashes (which end a
// WebDriver session, and with it a pet started for one): where the chat
// launcher sits in the window, and a chat history the page stored.
async function prepare(xsession, home) {
  const session = await openPet(xsession, { binary: LOOPBACK_BINARY, env: home.env });
  try {
    await waitFor('window.Pemi', () => session.execute('return typeof window.Pemi === "object"'));
    await session.execute("window.Pemi.applySkin('jelly')");
    const tab = await session.execute(`const r = document.getElementById('teachTab').getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 };`);
    await session.execute("document.getElementById('teachTab').click()");
    await session.execute(`const input = document.getElementById('teachInput');
      input.value = 'remember this';
      input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));`);
    const history = await waitFor('the reply stored', async () => {
      const text = await session.execute(`return localStorage.getItem(${JSON.stringify(HISTORY_KEY)})`);
      return (JSON.parse(text) ?? []).length === 2 && text;
    });
    return { tab, history };
  } finally {
    await closePet(xsession, session);
  }
}

test('a page whose web process dies is loaded again; meanwhile every click passes, requests wait, storage stays', async (t) => {
  const service = await startLoopbackBriefService();
  const xsession = await XSession.start({ width: 1280, height: 800 });
  const home = await storageHome();
  try {
    const { tab, history } = await prepare(xsession, home);
    const below = await windowBelow(xsession);
    const pet = xsession.spawn(LOOPBACK_BINARY, [], { env: home.env, stdio: ['ignore', 'ignore', 'pipe'] });
    let errors = '';
    pet.stderr.setEncoding('utf8').on('data', (text) => (errors += text));
    const id = await petWindowId(xsession);
    const atRest = () => restingGeometry(xsession, id);
    // No stroll while the test looks at the window.
    const keepStill = async () => assert.equal((await runDoor(xsession, ['pause', '30'])).code, 0);
    await keepStill();

    // The new page answers the door within BACK_WITHIN_MS of the death,
    // with what it stored.
    const backAfter = async (killed, note) => {
      const look = await runDoor(xsession, ['look']);
      assert.equal(look.code, 0, `${note}: ${look.stderr}`);
      assert.equal(JSON.parse(look.stdout).skin, 'jelly', `${note}: the stored skin is kept`);
      assert.ok(Date.now() - killed.at < BACK_WITHIN_MS, `${note}: back ${Date.now() - killed.at} ms after the death`);
      const [now] = await webProcessesOf(pet.pid);
      assert.ok(now && !killed.pids.includes(now), `${note}: a new web process`);
      await keepStill();
    };
    const drawnAndPoked = async (note, file) => {
      let g = await atRest();
      const c = centreOf(g);
      // The greeting's line comes and goes (in the corner it covers part of
      // the orb); then the orb shows, and a poke speaks a line.
      await waitFor(`${note}: no line up`, async () => (await darkOutsideOrb(xsession, g)) < BUBBLE_DARK / 6, { limitMs: 15000 });
      const orb = await orbCover(xsession, g);
      assert.ok(orb > 0.8, `${note}: the orb is drawn at the window's centre (${orb} of its core)`);
      await xsession.clickAt(c.x, c.y, SETTLE_MS);
      g = await xsession.geometry(id);
      await waitFor(`${note}: a poke's line`, async () => (await darkOutsideOrb(xsession, g)) > BUBBLE_DARK);
      await xsession.screenshot(artifactPath(file));
      const said = await runDoor(xsession, ['say', `${note}: still here`]);
      assert.deepEqual(said, { code: 0, stdout: '', stderr: '' }, note);
    };

    await t.test('killed while the pet rests', async () => {
      const g = await atRest();
      const c = centreOf(g);
      await xsession.pointerTo(c.x, c.y);
      await sleep(SETTLE_MS);
      const killed = await killPage(pet.pid);
      await clickReachesBelow(xsession, below, "a click on the orb's centre reaching the window below while the page is down");
      // The pet knows its page is gone: a request now waits for the new one.
      const said = await runDoor(xsession, ['say', 'said while the page was down']);
      assert.deepEqual(said, { code: 0, stdout: '', stderr: '' });
      await backAfter(killed, 'at rest');
      await drawnAndPoked('at rest', 'web-process-rest.png');
    });

    await t.test('killed while the chat is open', async () => {
      let g = await atRest();
      const c = centreOf(g);
      // The launcher shows inside the orb once the pointer moves over it.
      for (let attempt = 1; ; attempt++) {
        await xsession.pointerTo(c.x + 10, c.y + 10);
        await xsession.clickAt(g.x + tab.x, g.y + tab.y, SETTLE_MS);
        const open = await waitFor('the chat size', async () => {
          const now = await xsession.geometry(id);
          return now.width === CHAT_SIZE.width && now.height === CHAT_SIZE.height;
        }, { limitMs: 5000 }).catch(() => false);
        if (open) break;
        if (attempt === 3) assert.fail('the chat did not open');
      }
      // A point of the panel well outside the orb's circle.
      g = await atRest();
      await xsession.pointerTo(g.x + 30, g.y + 30);
      await sleep(SETTLE_MS);
      const killed = await killPage(pet.pid);
      await clickReachesBelow(xsession, below, 'a click on the panel reaching the window below while the page is down');
      await backAfter(killed, 'chat open');

      // The new page has no panel open: only the orb catches clicks again.
      const rest = await atRest();
      const before = below.presses();
      await xsession.clickAt(rest.x + 6, rest.y + 6, SETTLE_MS);
      await waitFor("a click on the window's corner reaching the window below", () => below.presses() > before);
      await drawnAndPoked('chat open', 'web-process-chat.png');
    });

    await t.test('what the page stored is all there', async () => {
      const quit = await runDoor(xsession, ['quit']);
      assert.equal(quit.code, 0, errors);
      const session = await openPet(xsession, { binary: LOOPBACK_BINARY, env: home.env });
      try {
        assert.equal(await session.execute(`return localStorage.getItem(${JSON.stringify(HISTORY_KEY)})`), history);
        assert.equal(await session.execute('return window.Pemi.getLook().skin'), 'jelly');
      } finally {
        await closePet(xsession, session);
      }
    });
  } finally {
    await xsession.close();
    await home.remove();
    await service.close();
  }
});

// A pet of the test's own (not WebDriver's: a web process killed under a
// driver ends its session) on a desktop of its own, its page answering; `body`
// gets both, and the desktop goes afterwards.
async function withAnsweringPet(body) {
  const xsession = await XSession.start({ width: 1280, height: 800, compositor: false });
  try {
    const pet = xsession.spawn(LOOPBACK_BINARY, [], { env: await xsession.privateHomes(), stdio: ['ignore', 'ignore', 'ignore'] });
    await petWindowId(xsession);
    assert.equal((await runDoor(xsession, ['look'])).code, 0);
    await body(xsession, pet);
  } finally {
    await xsession.close();
  }
}

const isRunning = (pid) => {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
};

test('a request in flight when its page dies is carried out by the new page', () => withAnsweringPet(async (xsession, pet) => {
  // A stopped page takes the call and never answers; then it dies.
  const pids = await webProcessesOf(pet.pid);
  assert.ok(pids.length > 0, 'the page has a web process');
  for (const pid of pids) process.kill(pid, 'SIGSTOP');
  const look = runDoor(xsession, ['look']);
  await sleep(SETTLE_MS);
  for (const pid of pids) process.kill(pid, 'SIGKILL');
  const answered = await look;
  assert.equal(answered.code, 0, answered.stderr);
  assert.ok(JSON.parse(answered.stdout).skin, 'the look of the new page');
  pet.kill('SIGTERM');
}));

test('a page that stops answering is ended after a while and the request is carried out by the new page', () => withAnsweringPet(async (xsession, pet) => {
  const pids = await webProcessesOf(pet.pid);
  assert.ok(pids.length > 0, 'the page has a web process');
  // Frozen, as a page stuck in a loop or a driver would be.
  for (const pid of pids) process.kill(pid, 'SIGSTOP');
  const answered = await runDoor(xsession, ['look']);
  assert.equal(answered.code, 0, answered.stderr);
  assert.ok(JSON.parse(answered.stdout).skin, 'the look of the new page');
  assert.deepEqual(pids.filter(isRunning), [], 'the frozen page process was ended');
  pet.kill('SIGTERM');
}));

test('requests waiting for a page when the pet quits fail with "Pemi is ending"', () => withAnsweringPet(async (xsession, pet) => {
  await killPage(pet.pid);
  const look = runDoor(xsession, ['look']);
  await sleep(150);
  const quit = await runDoor(xsession, ['quit']);
  assert.equal(quit.code, 0, quit.stderr);
  const waited = await look;
  assert.equal(waited.code, 1, waited.stdout);
  assert.match(waited.stderr, /^pemi-pet: Pemi is ending\n$/);
}));

test('a page that keeps dying ends the pet with a message and a failure status', async () => {
  const xsession = await XSession.start({ width: 1280, height: 800, compositor: false });
  try {
    const pet = xsession.spawn(LOOPBACK_BINARY, [], { env: await xsession.privateHomes(), stdio: ['ignore', 'ignore', 'pipe'] });
    let errors = '';
    pet.stderr.setEncoding('utf8').on('data', (text) => (errors += text));
    await petWindowId(xsession);
    for (let death = 1; death <= 3; death++) {
      // Each death comes to a page that has loaded: the door's answer waits for it.
      const look = await runDoor(xsession, ['look']);
      assert.equal(look.code, 0, `before death ${death}: ${look.stderr}`);
      await killPage(pet.pid);
    }
    const [code] = await waitFor('the pet to end', () => pet.exitCode !== null && [pet.exitCode]);
    assert.equal(code, 1);
    assert.match(errors, /^error while running Pemi: Pemi's page stopped 3 times within a minute \(it crashed\); giving up$/m);
  } finally {
    await xsession.close();
  }
});
