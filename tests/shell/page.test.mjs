import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { artifactPath } from './lib/xsession.mjs';
import { inPage, waitFor } from './lib/pet.mjs';
import { startPet } from './lib/pet-on-desktop.mjs';

describe('the page inside the shell', () => {
  let started;
  let xsession;
  let session;
  let desktopBefore;

  before(async () => {
    started = await startPet({ tucked: false, prepare: (x) => x.paintedDesktop() });
    ({ xsession, pet: session, prepared: desktopBefore } = started);
  });

  after(async () => {
    await started?.close();
  });

  test('finds the bridge and runs in pet mode without any query parameter', async () => {
    const page = await waitFor('window.Pemi', () =>
      session.execute(`return typeof window.Pemi === 'object' && {
        search: location.search,
        htmlPet: document.documentElement.classList.contains('pet'),
        bodyPet: document.body.classList.contains('pet'),
        bridge: typeof window.__PEMI__.window.getCurrent,
        internals: typeof window.__PEMI_INTERNALS__.call,
      }`),
    );
    assert.deepEqual(page, { search: '', htmlPet: true, bodyPet: true, bridge: 'function', internals: 'function' });
  });

  test('granted calls resolve; anything the capability does not grant is rejected', async () => {
    const answers = await inPage(
      session,
      `const shell = window.__PEMI__;
       const raw = window.__PEMI_INTERNALS__.call;
       const win = shell.window.getCurrent();
       const calls = {
         scaleFactor: () => win.scaleFactor(),
         outerSize: () => win.outerSize(),
         currentMonitor: () => win.currentMonitor(),
         setInteractive: () => shell.invoke('set_interactive', { on: false }),
         rawOuterPosition: () => raw('window.outer_position'),
         keepAbove: () => raw('window.set_always_on_top', { alwaysOnTop: true }),
         ignoreCursorEvents: () => raw('window.set_ignore_cursor_events', { ignore: true }),
         fullscreen: () => raw('window.set_fullscreen', { fullscreen: true }),
         openUrl: () => raw('shell.open', { path: 'https://example.com' }),
         unknownCommand: () => shell.invoke('set_ignore_cursor_events', { ignore: true }),
         badArgument: () => shell.invoke('set_interactive', { on: 'yes' }),
         badPosition: () => win.setPosition('left', 0),
         notJson: () => raw('window.outer_size', { self: window }),
       };
       const answers = [];
       for (const [name, call] of Object.entries(calls)) {
         try { answers.push([name, { value: await call() }]); }
         catch (error) { answers.push([name, { rejected: String(error.message || error) }]); }
       }
       return answers;`,
    ).then(Object.fromEntries);
    assert.deepEqual(answers.scaleFactor, { value: 1 });
    assert.ok(Number.isInteger(answers.outerSize.value.width) && Number.isInteger(answers.outerSize.value.height));
    assert.deepEqual(answers.currentMonitor.value.position, { x: 0, y: 0 });
    assert.deepEqual(answers.currentMonitor.value.size, { width: xsession.size.width, height: xsession.size.height });
    assert.deepEqual(answers.setInteractive, { value: null });
    assert.ok(Number.isInteger(answers.rawOuterPosition.value.x));
    assert.deepEqual(answers.keepAbove, { value: null });
    for (const name of ['ignoreCursorEvents', 'fullscreen', 'openUrl', 'unknownCommand', 'badArgument', 'badPosition', 'notJson'])
      assert.ok(answers[name].rejected, `${name} should be rejected, got ${JSON.stringify(answers[name])}`);
  });

  test('serves the two assets and nothing else', async () => {
    const answers = await inPage(
      session,
      `const answers = [];
       for (const path of args[0]) {
         try {
           const response = await fetch(path);
           const text = await response.text();
           answers.push([path, { status: response.status, page: /<html|THREE/.test(text) }]);
         } catch (error) { answers.push([path, { failed: true }]); }
       }
       return answers;`,
      [['./index.html', './three.min.js', './', './index.html?pet', './three.min.js?v=2', './%2Findex.html',
        './..%2Findex.html', './INDEX.HTML', './dist/index.html', './index.html/', './package.json']],
    );
    assert.deepEqual(answers[0], ['./index.html', { status: 200, page: true }]);
    assert.deepEqual(answers[1], ['./three.min.js', { status: 200, page: true }]);
    for (const [asked, answer] of answers.slice(2))
      assert.ok(answer.failed || (answer.status === 404 && !answer.page), `${asked}: ${JSON.stringify(answer)}`);
  });

  test('the orb is drawn and the desktop shows through around it', async () => {
    const id = await waitFor('the pet window', async () => (await xsession.windowsNamed('Pemi'))[0]);
    const file = artifactPath('shell-pet.png');
    let seen;
    // The first frames take a while in software GL, and the window may still
    // move as the page boots: wait for the settled picture.
    const settled = await waitFor('the orb on a see-through window', async () => {
      const { x, y, width, height } = await xsession.geometry(id);
      const pixels = await xsession.pixels();
      const centre = [x + Math.floor(width / 2), y + Math.floor(height / 2)];
      const corners = [[x + 2, y + 2], [x + width - 3, y + 2], [x + 2, y + height - 3], [x + width - 3, y + height - 3]];
      seen = {
        geometry: { x, y, width, height },
        centre: pixels.at(...centre),
        corners: corners.map((corner) => [pixels.at(...corner), desktopBefore.at(...corner)]),
      };
      const orbDrawn = String(seen.centre) !== String(desktopBefore.at(...centre));
      const seeThrough = seen.corners.every(([now, before]) => String(now) === String(before));
      return orbDrawn && seeThrough && seen.geometry;
    }).catch((error) => {
      throw new Error(`${error.message}; last seen ${JSON.stringify(seen)}`);
    }).finally(async () => {
      if (seen) {
        const { x, y, width, height } = seen.geometry;
        await xsession.run('import', ['-window', 'root', '-crop', `${width}x${height}+${x}+${y}`, '+repage', file]);
      }
    });
    assert.ok(settled.width > 0, `screenshot: ${file}`);
  });
});
