// Helpers for the settings card's browser tests.
//
//   const { page } = await openSettings({ query: '?pet', initScripts: [[observePemi, ['setFrozen']], stubShell] });
//   (observePemi: pemi-calls.mjs; stubShell: chat-page.mjs)
//   await clickGear(page);
//   const shown = await card(page);   // what the card's controls show

import { openPage } from './harness.mjs';
import { pauseClock } from './orb-gl.mjs';
import { finishTransitions } from './chat-page.mjs';

// The page on a paused clock: timers move only when a test moves them.
export async function openSettings(opts = {}) {
  const opened = await openPage({ clock: true, ...opts });
  await pauseClock(opened.page);
  await opened.page.clock.runFor(100);
  return opened;
}

// Clicks the gear as a user would: in the pet it shows only near activity, so
// the pointer first moves onto it and a frame reveals it. The card's slide
// then ends at once: a press on a card still sliding can lift off another
// element than it went down on, and then no click reaches either.
export async function clickGear(page) {
  const box = await page.locator('#psetGear').boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.clock.runFor(50);
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  await page.clock.runFor(50);
  await finishTransitions(page);
}

export const cardOpen = (page) => page.evaluate(() => !document.getElementById('pset').classList.contains('closed'));

// What the card shows: the open state with its ARIA, the marked button of
// each row (null: none, a list: more than one), the pace row, both ranges
// with their numbers, and the pin.
export function card(page) {
  return page.evaluate(() => {
    const $ = (id) => document.getElementById(id);
    const marked = (id, attr) => {
      const sel = [...$(id).querySelectorAll(`[data-${attr}].sel`)].map((b) => b.dataset[attr]);
      return sel.length === 1 ? sel[0] : sel.length === 0 ? null : sel;
    };
    return {
      open: !$('pset').classList.contains('closed'),
      hidden: $('pset').getAttribute('aria-hidden'),
      expanded: $('psetGear').getAttribute('aria-expanded'),
      skin: marked('psetShapes', 'skin'),
      theme: marked('psetThemes', 'theme'),
      focus: marked('psetFocus', 'focus'),
      pace: $('psetPace').classList.contains('hide') ? 'hidden' : marked('psetPace', 'pace'),
      rec: [$('psetRec').value, $('psetRecVal').textContent],
      presence: [$('psetOpacity').value, $('psetOpacityVal').textContent],
      pin: [$('psetPin').classList.contains('on'), $('psetPin').getAttribute('aria-checked')],
    };
  });
}
