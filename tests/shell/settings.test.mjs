import { test } from 'node:test';
import assert from 'node:assert/strict';
import { artifactPath, sleep } from './lib/xsession.mjs';
import { waitFor } from './lib/pet.mjs';
import { withPet } from './lib/pet-on-desktop.mjs';
import { restingGeometry, centreOf, dragOrb, line, gently, parkPointer } from './lib/pet-window.mjs';
import { SETTLE_MS } from './lib/settle.mjs';

// The settings card in the real shell, used as a user would: the mouse on the
// gear and the controls, the keyboard for "s" and Escape, and the screen's
// pixels to see what the choices did to the orb.

const luma = ([r, g, b]) => 0.2126 * r + 0.7152 * g + 0.0722 * b;

const cardOpen = (pet) => pet.execute("return !document.getElementById('pset').classList.contains('closed');");
const presses = (pet) => pet.execute('return window.__presses;');

// Where an element of the page is on the screen (scale 1: CSS pixels are X pixels).
async function onScreen(xsession, id, pet, selector) {
  const g = await xsession.geometry(id);
  const r = await pet.execute(`const r = document.querySelector(arguments[0]).getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };`, [selector]);
  return { x: Math.round(g.x + r.x), y: Math.round(g.y + r.y) };
}

// The pointer on the orb wakes the in-orb controls; then a click on the gear.
async function clickGear(xsession, id, pet) {
  const orb = centreOf(await xsession.geometry(id));
  await xsession.pointerTo(orb.x, orb.y);
  await waitFor('the gear to show', () => pet.execute(
    "return getComputedStyle(document.getElementById('psetGear')).opacity === '1';"));
  const gear = await onScreen(xsession, id, pet, '#psetGear');
  await xsession.clickAt(gear.x, gear.y, SETTLE_MS);
  await waitFor('the card to open', () => cardOpen(pet));
}

// Opens the card with the "s" key, clicks one of its controls, and closes it with Escape.
async function choose(xsession, id, pet, selector) {
  await xsession.xdotool('key', 's');
  await waitFor('the card to open', () => cardOpen(pet));
  await sleep(SETTLE_MS); // the card has grown in and the window catches the mouse everywhere
  const at = await onScreen(xsession, id, pet, selector);
  await xsession.clickAt(at.x, at.y);
  await waitFor(`${selector} to be chosen`, () => pet.execute(
    'return document.querySelector(arguments[0]).classList.contains("sel");', [selector]));
  await xsession.xdotool('key', 'Escape');
  await waitFor('the card to close', async () => !(await cardOpen(pet)));
}

// The window's pixels once the orb is alone in it: no card, no bubble, no in-orb
// controls. The pointer passes over the orb first, so the orb is fully present
// (it fades when left alone for long).
async function orbPicture(xsession, id, pet, name) {
  const orb = centreOf(await xsession.geometry(id));
  await xsession.pointerTo(orb.x, orb.y);
  await sleep(SETTLE_MS); // the watcher has made the orb catch the pointer, whose next move the page sees
  await xsession.pointerTo(orb.x + 1, orb.y);
  await parkPointer(xsession);
  await sleep(SETTLE_MS); // the page has taken the moves in
  await waitFor('the orb alone', () => pet.execute(`return !document.getElementById('bubble').classList.contains('show')
    && !document.body.classList.contains('ctrl-show') && document.getElementById('pset').classList.contains('closed')
    && Math.abs(document.getElementById('scene').style.opacity - window.Pemi.getLook().opacity) < 0.01;`),
  { limitMs: 30000, everyMs: 200 });
  await sleep(600); // the controls' fade
  const g = await xsession.geometry(id);
  const screen = await xsession.pixels();
  await xsession.run('import', ['-window', 'root', '-crop', `${g.width}x${g.height}+${g.x}+${g.y}`, '+repage', artifactPath(`${name}.png`)]);
  const px = [];
  for (let y = g.y; y < g.y + g.height; y++) for (let x = g.x; x < g.x + g.width; x++) px.push(screen.at(x, y));
  return px;
}

// How grainy the picture is: the share of pixels that differ sharply from their
// right-hand neighbour. Fur is grainy; the smooth orb is sharp only at its
// outline and its face. Breathing and gaze move edges, but hardly change this.
function grain(px, width) {
  let sharp = 0;
  for (let i = 0; i + 1 < px.length; i++) if ((i + 1) % width && Math.abs(luma(px[i]) - luma(px[i + 1])) > 12) sharp++;
  return sharp / px.length;
}
// How far the orb's coloured pixels lean to red over green (the grey desktop has no colour).
function redOverGreen(px) {
  const coloured = px.filter((p) => Math.max(...p) - Math.min(...p) > 30);
  return coloured.reduce((sum, [r, g]) => sum + r - g, 0) / coloured.length;
}

test('the gear opens the card over a window that catches the mouse; its shape and colour change the orb; "s" toggles it', () => withPet({}, async ({ xsession, id, pet }) => {
  // Out of the corner, where part of the window lies beyond the screen.
  await dragOrb(xsession, id, gently(line(-500, -250, 20)));
  const g = await restingGeometry(xsession, id);
  assert.ok(g.x >= 0 && g.y >= 0 && g.x + g.width <= xsession.size.width && g.y + g.height <= xsession.size.height,
    `the window is on the screen: ${JSON.stringify(g)}`);
  await pet.execute(`window.__presses = 0;
    window.addEventListener('pointerdown', () => { window.__presses += 1; }, true);`);
  const plain = await orbPicture(xsession, id, pet, 'shell-settings-orb');

  await clickGear(xsession, id, pet);
  // Software rendering on a busy machine may show the page's changes on the screen seconds late.
  const head = await onScreen(xsession, id, pet, '.pset-head');
  await waitFor('the card on the screen', async () => {
    const [r, gr, b] = (await xsession.pixels()).at(head.x - 40, head.y);
    return Math.abs(r - 16) + Math.abs(gr - 17) + Math.abs(b - 20) <= 6;
  }, { limitMs: 30000, everyMs: 300 });
  await xsession.run('import', ['-window', 'root', '-crop', `${g.width}x${g.height}+${g.x}+${g.y}`, '+repage', artifactPath('shell-settings-card.png')]);
  const corner = { x: g.x + 6, y: g.y + 6 };
  const before = await presses(pet);
  await xsession.clickAt(corner.x, corner.y);
  await waitFor('the corner press to reach the page', async () => (await presses(pet)) === before + 1);
  assert.equal(await cardOpen(pet), false, 'a press outside the card closes it');
  await sleep(SETTLE_MS);
  await xsession.clickAt(corner.x, corner.y);
  await sleep(SETTLE_MS);
  assert.equal(await presses(pet), before + 1, 'closed, the corner lets clicks through again');

  // The keyboard goes to the window (this bare window manager does not give it
  // at a click), and within it to the page.
  await xsession.xdotool('windowfocus', '--sync', id);
  await xsession.xdotool('key', 's');
  await waitFor('"s" to open the card', () => cardOpen(pet));
  await xsession.xdotool('key', 's');
  await waitFor('"s" to close the card', async () => !(await cardOpen(pet)));

  await choose(xsession, id, pet, '[data-skin=fuzzy]');
  const fuzzy = await orbPicture(xsession, id, pet, 'shell-settings-fuzzy');
  await choose(xsession, id, pet, '[data-theme=amber]');
  const amber = await orbPicture(xsession, id, pet, 'shell-settings-fuzzy-amber');

  const [smooth, furry] = [grain(plain, g.width), grain(fuzzy, g.width)];
  assert.ok(furry > smooth * 2, `grain: ${smooth.toFixed(4)} of the plain orb, ${furry.toFixed(4)} in fur`);
  const [jade, warm] = [redOverGreen(fuzzy), redOverGreen(amber)];
  assert.ok(jade < -10 && warm > 10, `red over green: ${jade.toFixed(1)} in jade, ${warm.toFixed(1)} in amber`);
  assert.deepEqual(await pet.execute('const l = window.Pemi.getLook(); return [l.skin, l.theme];'), ['fuzzy', 'amber']);
}));
