import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtemp, readlink, rm, writeFile } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { TAMPERED_BINARY, freePort, sleep } from './lib/xsession.mjs';
import { XSession, inPage, waitFor } from './lib/pet.mjs';
import { startPet, withPet } from './lib/pet-on-desktop.mjs';
import { SETTLE_MS } from './lib/settle.mjs';
import { webProcessesOf } from './lib/processes.mjs';

const execFileP = promisify(execFile);

// What the page may not do with its web view, tried in the real engine.

const PAGE_URL = 'app://localhost/index.html';

// Checks that something did NOT happen wait for one bridge round trip, which
// the shell answers only after it has handled everything the page asked of
// the view before it, and then a little longer for a window or a request that
// would still be on its way. A slow machine can only make them pass without
// cause, never fail without one.
async function afterPendingRequests(session) {
  await inPage(session, `
    await new Promise((resolve) => setTimeout(resolve, 0));
    await window.__PEMI__.window.getCurrent().scaleFactor();`);
  await sleep(SETTLE_MS);
}

// A control at the top-left of the page that runs `onClick` (statements) when
// clicked, so that they run with a user gesture. The page's policy allows no
// code from strings, so the statements go into the script WebDriver runs.
function addControl(session, id, onClick, tag = 'button', attributes = {}) {
  return session.execute(
    `const [id, tag, attributes] = arguments;
     document.getElementById(id)?.remove();
     const control = document.createElement(tag);
     control.id = id;
     control.textContent = id;
     for (const [name, value] of Object.entries(attributes)) control.setAttribute(name, value);
     control.style.cssText = 'position: fixed; left: 8px; top: 8px; width: 140px; height: 48px;' +
       'z-index: 2147483647; visibility: visible; display: block; background: #fff;';
     control.addEventListener('click', () => { ${onClick ?? ''} });
     document.body.append(control);`,
    [id, tag, attributes],
  );
}

// Override-redirect windows on screen: menus and popups, which no window
// manager frames.
async function mappedPopups(xsession) {
  const { stdout } = await xsession.run('xwininfo', ['-root', '-children']);
  const ids = [...stdout.matchAll(/^\s+(0x[0-9a-f]+)/gm)].map((m) => m[1]);
  const popups = [];
  for (const id of ids) {
    const info = (await xsession.run('xwininfo', ['-id', id])).stdout;
    if (info.includes('IsViewable') && info.includes('Override Redirect State: yes')) popups.push(id);
  }
  return popups;
}

const listening = (port) =>
  new Promise((resolve) => {
    const socket = net.connect(port, '127.0.0.1');
    socket.on('connect', () => resolve(true) || socket.destroy());
    socket.on('error', () => resolve(false));
  });

describe('the page inside its web view', () => {
  let started;
  let xsession;
  let session;
  let outsider;
  const outsiderHits = [];
  let outside;

  before(async () => {
    outsider = http.createServer((req, res) => {
      outsiderHits.push(`${req.method} ${req.url}`);
      res.writeHead(200, { 'content-type': 'text/html' }).end('<p>elsewhere</p>');
    });
    await new Promise((resolve) => outsider.listen(0, '127.0.0.1', resolve));
    outsider.unref();
    outside = `http://127.0.0.1:${outsider.address().port}`;
    started = await startPet({ compositor: false });
    ({ xsession, pet: session } = started);
    // Marks this load of the page: a navigation would leave a page without it.
    await session.execute('window.__thisLoad = true;');
  });

  after(async () => {
    await started?.close();
    outsider?.closeAllConnections();
    await new Promise((resolve) => (outsider ? outsider.close(resolve) : resolve()));
  });

  test("gets its own contextmenu event, and WebKit's menu never shows", async () => {
    // The page's pet-mode handler would prevent WebKit's menu; this one lets
    // the event through unhandled, as a page bug would.
    await session.execute(`
      window.__contextMenus = 0;
      window.addEventListener('contextmenu', (event) => {
        event.stopImmediatePropagation();
        window.__contextMenus += 1;
      }, true);`);
    await inPage(session, "await window.__PEMI__.invoke('set_interactive', { on: true });");
    const [id] = await xsession.windowsNamed('Pemi');
    const frame = await xsession.geometry(id);
    // Without a compositor the window is clipped to the orb, so the click goes there.
    const orb = { x: frame.x + Math.round(frame.width / 2), y: frame.y + Math.round(frame.height / 2) };
    const popupsBefore = await mappedPopups(xsession);
    // A first click focuses the window, so the right one reaches the page.
    await xsession.clickAt(orb.x, orb.y, 400);
    await xsession.xdotool('click', 3);
    try {
      await waitFor('the contextmenu event', () => session.execute('return window.__contextMenus === 1;'));
      await afterPendingRequests(session);
      assert.deepEqual(await mappedPopups(xsession), popupsBefore);
    } finally {
      await xsession.xdotool('key', 'Escape'); // closes a menu that did show
      await inPage(session, "await window.__PEMI__.invoke('set_interactive', { on: false });");
    }
  });

  test('stays on app://localhost/ and opens no window, whatever it tries', async (t) => {
    const attempts = [
      { note: 'a link elsewhere', control: ['a', { href: `${outside}/link` }] },
      { note: 'a link into a new window', control: ['a', { href: PAGE_URL, target: '_blank' }] },
      { note: 'a location change', script: `location.href = '${outside}/location';` },
      { note: 'window.open elsewhere', onClick: `window.open('${outside}/open');` },
      { note: 'window.open of the page itself', onClick: `window.open('${PAGE_URL}');` },
      {
        note: 'a form post elsewhere',
        onClick: `const form = document.createElement('form');
          form.method = 'post';
          form.action = '${outside}/form';
          const field = document.createElement('input');
          field.name = 'draft';
          field.value = 'text';
          form.append(field);
          document.body.append(form);
          form.submit();`,
      },
    ];
    for (const attempt of attempts) {
      await t.test(attempt.note, async () => {
        if (attempt.script) await session.execute(attempt.script);
        else {
          const [tag, attributes] = attempt.control ?? ['button', {}];
          await addControl(session, 'probe', attempt.onClick, tag, attributes);
          await session.click('#probe');
        }
        await afterPendingRequests(session);
        assert.deepEqual(await session.execute('return [location.href, window.__thisLoad === true];'), [PAGE_URL, true]);
        assert.equal((await session.windowHandles()).length, 1, 'one page');
        assert.equal((await xsession.windowsNamed('Pemi')).length, 1, 'one window');
        assert.deepEqual(outsiderHits, []);
      });
    }
  });

  test('is denied camera, microphone, location, notifications and clipboard reads', async () => {
    const answers = await inPage(session, `
      const settle = (promise) => promise.then(() => 'granted', (error) => error.name);
      const location = await new Promise((resolve) => navigator.geolocation.getCurrentPosition(
        () => resolve('granted'), (error) => resolve(error.code === error.PERMISSION_DENIED ? 'denied' : 'error ' + error.code)));
      return {
        camera: navigator.mediaDevices ? await settle(navigator.mediaDevices.getUserMedia({ video: true })) : 'unavailable',
        microphone: navigator.mediaDevices ? await settle(navigator.mediaDevices.getUserMedia({ audio: true })) : 'unavailable',
        location,
        notifications: await Notification.requestPermission(),
        clipboardRead: await settle(navigator.clipboard.readText()),
      };`);
    assert.deepEqual(answers, {
      camera: 'unavailable',
      microphone: 'unavailable',
      location: 'denied',
      notifications: 'denied',
      clipboardRead: 'NotAllowedError',
    });
  });

  test('still copies a draft to the clipboard, by the async clipboard and by the copy command', async () => {
    const ways = {
      'async clipboard': (text) => `navigator.clipboard.writeText(${JSON.stringify(text)});`,
      'copy command': (text) => `const area = document.createElement('textarea');
        area.value = ${JSON.stringify(text)};
        document.body.append(area);
        area.focus();
        area.select();
        document.execCommand('copy');
        area.remove();`,
    };
    const clipboard = () =>
      execFileP('xclip', ['-o', '-selection', 'clipboard'], { env: xsession.env(), timeout: 5000 }).then(
        ({ stdout }) => stdout,
        () => null,
      );
    for (const [way, copy] of Object.entries(ways)) {
      const draft = `Draft by ${way}: thanks, see you at 9.`;
      await addControl(session, 'copy', copy(draft));
      await session.click('#copy');
      await waitFor(`the draft on the clipboard by the ${way}`, async () => (await clipboard()) === draft);
    }
  });

  // Last: a lock, were it granted, would keep the pointer from the tests after it.
  test('is denied pointer lock', async () => {
    // Pointer lock reaches the shell only from a focused view, on a click.
    const [id] = await xsession.windowsNamed('Pemi');
    await xsession.xdotool('windowactivate', '--sync', id);
    await waitFor('the page to have focus', () => session.execute('return document.hasFocus();'));
    await addControl(session, 'lock', `
      window.__pointerLock = 'asked';
      document.addEventListener('pointerlockchange', () => { window.__pointerLock = 'locked'; }, { once: true });
      document.addEventListener('pointerlockerror', () => { window.__pointerLock = 'refused'; }, { once: true });
      document.body.requestPointerLock()?.catch?.(() => {});`);
    await session.click('#lock');
    const outcome = await waitFor('an answer to the pointer lock', () =>
      session.execute("return window.__pointerLock !== 'asked' && window.__pointerLock;"),
    );
    assert.equal(outcome, 'refused');
    assert.equal(await session.execute('return document.pointerLockElement;'), null);
  });
});

test('an inspector port opens only under the --automation test switch', async () => {
  const xsession = await XSession.start({ compositor: false });
  try {
    const start = async (args) => {
      const ports = [await freePort(), await freePort()];
      const child = xsession.spawn(TAMPERED_BINARY, args, {
        env: {
          ...(await xsession.privateHomes()),
          WEBKIT_INSPECTOR_SERVER: `127.0.0.1:${ports[0]}`,
          WEBKIT_INSPECTOR_HTTP_SERVER: `127.0.0.1:${ports[1]}`,
        },
      });
      // The web context, and with it any inspector, exists before the window.
      await waitFor('the pet window', async () => (await xsession.windowsNamed('Pemi')).length > 0);
      return { child, ports };
    };
    const normal = await start([]);
    for (const port of normal.ports) assert.equal(await listening(port), false, `inspector on ${port}`);
    normal.child.kill();
    await waitFor('the pet to quit', async () => (await xsession.windowsNamed('Pemi')).length === 0);

    const underTest = await start(['--automation']);
    await waitFor('an inspector port of a test run', async () => (await Promise.all(underTest.ports.map(listening))).some(Boolean));
  } finally {
    await xsession.close();
  }
});

async function bubblewrapWorks() {
  try {
    await execFileP('/usr/bin/bwrap', ['--unshare-all', '--ro-bind', '/', '/', 'true']);
    return true;
  } catch {
    return false;
  }
}

test('the web process runs in its sandbox, where this system can make one', async (t) => {
  if (!(await bubblewrapWorks())) {
    t.skip('bubblewrap cannot make its namespaces here: the shell runs the web process unsandboxed');
    return;
  }
  const secrets = await mkdtemp(path.join(os.tmpdir(), 'pemi-secret-'));
  const secret = path.join(secrets, 'diary.txt');
  await writeFile(secret, 'not for the page');
  try {
    await withPet({ compositor: false }, async ({ xsession, pet: session, id }) => {
      const pet = Number((await xsession.properties(id, '_NET_WM_PID')).match(/= (\d+)/)[1]);
      const web = await webProcessesOf(pet);
      assert.ok(web.length > 0, 'the pet has a web process');
      const namespace = (pid, kind) => readlink(`/proc/${pid}/ns/${kind}`);
      for (const pid of web) {
        for (const kind of ['mnt', 'net', 'pid'])
          assert.notEqual(await namespace(pid, kind), await namespace(pet, kind), `a ${kind} namespace of its own`);
        assert.equal(existsSync(`/proc/${pid}/root${secret}`), false, "the user's files are out of sight");
      }
      assert.equal(existsSync(`/proc/${pet}/root${secret}`), true);
      // And the page still works there.
      assert.equal(await session.execute("return typeof window.Pemi + ' ' + document.documentElement.className;"), 'object pet');
    });
  } finally {
    await rm(secrets, { recursive: true, force: true });
  }
});
