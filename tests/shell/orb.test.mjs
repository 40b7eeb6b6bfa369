import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { artifactPath } from './lib/xsession.mjs';
import { waitFor } from './lib/pet.mjs';
import { startPet } from './lib/pet-on-desktop.mjs';

const luma = ([r, g, b]) => 0.2126 * r + 0.7152 * g + 0.0722 * b;
const INK = 50; // the face's near-black ink, even at the pet's 0.85 presence over the grey desktop
const RIM = 190; // the core's saturated rim peaks above this; the halo around it stays dimmer

describe('the orb in the real shell', () => {
  let started;
  let xsession;
  let session;
  let desktop;

  before(async () => {
    // The greeting must still be to come: no waiting for the tuck.
    started = await startPet({ tucked: false, prepare: (x) => x.paintedDesktop() });
    ({ xsession, pet: session, prepared: desktop } = started);
  });

  after(async () => {
    await started?.close();
  });

  test('a centred orb with eyes and a mouth once the desktop shows around it', async () => {
    const id = await waitFor('the pet window', async () => (await xsession.windowsNamed('Pemi'))[0]);
    // Wait for the first frames, then out the start greeting's bubble and any blink.
    let win;
    let screen;
    const inWin = (fn) => {
      const out = [];
      for (let y = win.y; y < win.y + win.height; y++) {
        for (let x = win.x; x < win.x + win.width; x++) if (fn(screen.at(x, y))) out.push([x, y]);
      }
      return out;
    };
    // Until the scene script has run, the page shows its dark browser stage, so
    // the picture counts only once the desktop shows at the window's corners.
    const corners = () => [[win.x + 1, win.y + 1], [win.x + win.width - 2, win.y + 1],
      [win.x + 1, win.y + win.height - 2], [win.x + win.width - 2, win.y + win.height - 2]];
    // The bubble and the in-orb controls are dark too, so both must be out of the
    // picture, and the start greeting must have come and gone.
    const overlays = () => session.execute(
      // A bubble that has just lost its class still fades out for a moment.
      `const bubble = document.getElementById('bubble');
       return [bubble.classList.contains('show') || getComputedStyle(bubble).opacity !== '0',
         document.body.classList.contains('ctrl-show')];`);
    let greeted = false;
    await waitFor('a settled, open-eyed orb', async () => {
      win = await xsession.geometry(id);
      const [bubbleBefore, controlsBefore] = await overlays();
      greeted ||= bubbleBefore;
      screen = await xsession.pixels();
      const [bubbleAfter, controlsAfter] = await overlays();
      const shown = !greeted || bubbleBefore || controlsBefore || bubbleAfter || controlsAfter;
      const still = JSON.stringify(await xsession.geometry(id)) === JSON.stringify(win);
      const seeThrough = corners().every(([x, y]) => JSON.stringify(screen.at(x, y)) === JSON.stringify(desktop.at(x, y)));
      const onScreen = win.x >= 0 && win.y >= 0
        && win.x + win.width <= xsession.size.width && win.y + win.height <= xsession.size.height;
      if (still && !onScreen) {
        // Tucked into the corner, part of the orb lies beyond the screen: bring the
        // whole window into view, as a user might with the window manager.
        await xsession.xdotool('windowmove', id, (xsession.size.width - win.width) >> 1, (xsession.size.height - win.height) >> 1);
        return false;
      }
      return still && seeThrough && !shown && inWin((p) => luma(p) < INK).length > 500;
    }, { limitMs: 40000, everyMs: 500 });
    const file = artifactPath('shell-orb.png');
    await xsession.run('import', ['-window', 'root', '-crop', `${win.width}x${win.height}+${win.x}+${win.y}`, '+repage', file]);

    const ink = inWin((p) => luma(p) < INK);
    assert.ok(ink.length < win.width * win.height * 0.1, `ink covers the face only: ${ink.length} pixels (${file})`);
    const inkTop = Math.min(...ink.map(([, y]) => y));
    const inkBottom = Math.max(...ink.map(([, y]) => y));
    const eyes = ink.filter(([, y]) => y < inkTop + (inkBottom - inkTop) * 0.55);
    const mouth = ink.filter(([, y]) => y > inkTop + (inkBottom - inkTop) * 0.75);
    assert.ok(eyes.length > 300, `eyes: ${eyes.length} ink pixels (${file})`);
    assert.ok(mouth.length > 40, `mouth: ${mouth.length} ink pixels (${file})`);

    // The rim, the brightest ring of the orb, bounds the outline: on each side of
    // the face, the brightest pixel along a line through it.
    const rimAround = (values, from) => {
      const brightest = (lo, hi) => {
        let best = lo;
        for (let i = lo; i < hi; i++) if (values[i] > values[best]) best = i;
        return values[best] > RIM ? best : null;
      };
      return [brightest(0, from), brightest(from, values.length)];
    };
    const axis = Math.round((Math.min(...eyes.map(([x]) => x)) + Math.max(...eyes.map(([x]) => x))) / 2);
    const column = [];
    for (let y = win.y; y < win.y + win.height; y++) column.push(luma(screen.at(axis, y)));
    const [top, bottom] = rimAround(column, Math.round((inkTop + inkBottom) / 2) - win.y);
    assert.ok(top !== null && bottom !== null, `rim not found on column ${axis} (${file})`);
    const height = bottom - top + 1;
    const centreY = (top + bottom) / 2;
    // The eyes follow the pointer, so the rim, not the face, says where the orb sits across.
    const row = [];
    for (let x = win.x; x < win.x + win.width; x++) row.push(luma(screen.at(x, win.y + Math.round(centreY))));
    const [left, right] = rimAround(row, axis - win.x);
    assert.ok(left !== null && right !== null, `rim not found on row ${Math.round(centreY)} (${file})`);
    const centreX = (left + right) / 2;
    assert.ok(Math.abs(centreX - win.width / 2) < win.width * 0.04, `centred across: ${centreX} of ${win.width} (${file})`);
    assert.ok(Math.abs(centreY - win.height / 2) < win.height * 0.05, `centred down: ${centreY} of ${win.height} (${file})`);
    assert.ok(height / win.height > 0.5 && height / win.height < 0.62, `outline ${height} of ${win.height} (${file})`);
  });
});
