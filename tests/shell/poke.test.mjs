import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { REPO_DIR, sleep, waitFor } from './lib/xsession.mjs';
import { bubbleAtRest } from './lib/pet.mjs';
import { withPet } from './lib/pet-on-desktop.mjs';
import { SETTLE_MS } from './lib/settle.mjs';

const ARTIFACTS_DIR = path.join(REPO_DIR, 'tests', 'artifacts');
// The brief service is out of reach here, so a poke speaks a playful line.
const POKE = ['Hey, that tickles.', 'Boop. Still here.', 'Careful, I\'m soft.', 'Poke all you want, I\'m not leaving.'];

const bubbleState = (pet) => pet.execute(`
  const el = document.getElementById('bubble');
  const r = el.getBoundingClientRect();
  return { shown: el.classList.contains('show'), text: el.querySelector('.txt').textContent,
           top: r.top, bottom: r.bottom, left: r.left, right: r.right, w: innerWidth, h: innerHeight };
`);

test('a click on the orb pokes and speaks a line inside the window; a short line sits above the orb', () =>
  withPet({}, async ({ xsession, pet, id }) => {
    // Let the start greeting come and go, so the next line is the poke's.
    await waitFor('the greeting', async () => (await bubbleState(pet)).shown);
    await waitFor('the greeting to end', async () => !(await bubbleState(pet)).shown);

    const g = await xsession.geometry(id);
    await xsession.clickAt(g.x + g.width / 2, g.y + g.height / 2, SETTLE_MS);
    const b = await waitFor('the poke line', async () => {
      const s = await bubbleState(pet);
      return s.shown && s.text !== '' && s;
    });
    await waitFor("the bubble's entrance", () => bubbleAtRest(pet));
    // The orb, and the bubble placed over it every frame, still settle after the poke.
    await sleep(500);
    await mkdir(ARTIFACTS_DIR, { recursive: true });
    await xsession.screenshot(path.join(ARTIFACTS_DIR, 'shell-poke.png'));

    assert.ok(POKE.includes(b.text), b.text);
    assert.ok(b.top >= 8 && b.left >= 8 && b.right <= b.w - 8, `inside the window: ${JSON.stringify(b)}`);

    // A line that wraps may find no room above the orb of a window tucked into
    // the corner and go below it; a short one sits above.
    await pet.execute("window.Pemi.say('Boop.')");
    await waitFor('the short line', async () => {
      const s = await bubbleState(pet);
      return s.shown && s.text === 'Boop.';
    });
    await waitFor("the short line's entrance", () => bubbleAtRest(pet));
    await sleep(500);
    const placed = await bubbleState(pet);
    assert.ok(placed.bottom < placed.h / 2 - 60, `a short line above the orb: ${JSON.stringify(placed)}`);
    // Tucked into the corner, the window's right part lies off the screen: the bubble keeps to what shows.
    const resting = await xsession.geometry(id);
    assert.ok(Math.abs(placed.right - (xsession.size.width - resting.x - 8)) < 1,
      `clamped to the screen's edge: ${JSON.stringify({ placed, resting })}`);
  }));
