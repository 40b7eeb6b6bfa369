import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, shutdown, sceneState, screenshot, advance } from './lib/harness.mjs';
import { finishTransitions, openFromLauncher } from './lib/chat-page.mjs';

after(shutdown);

const FURNITURE = ['.chip', '.note', '#hint', '.bar', '#teachDl'];
const hintOpacity = (page) => page.evaluate(() => getComputedStyle(document.getElementById('hint')).opacity);
const chip = (page) => page.evaluate(() => document.getElementById('chipLabel').textContent);

test('poke hides the hint; the sample screens feed their own values and name the wearable', async () => {
  const { page, errors, close } = await openPage({ clock: 'paused' });
  try {
    const before = await hintOpacity(page);
    await page.click('#poke');
    await finishTransitions(page);
    const afterPoke = await hintOpacity(page);
    const fed = [];
    for (const label of ['Oura 82', 'Whoop 61', 'Apple']) {
      await page.getByRole('button', { name: label }).click();
      fed.push([label, (await sceneState(page, ['recovery'])).recovery, await chip(page)]);
    }
    assert.deepEqual(errors, []);
    assert.deepEqual([before, afterPoke], ['1', '0']);
    assert.deepEqual(fed, [
      ['Oura 82', 79, 'Pemi · reading your Oura'],
      ['Whoop 61', 62, 'Pemi · reading your Whoop'],
      ['Apple', 73, 'Pemi · reading your Apple Health'],
    ]);
  } finally {
    await close();
  }
});

test('the hint fades 9 s after start without any use, and stays gone', async () => {
  const { page, errors, close } = await openPage({ clock: 'paused' });
  try {
    await advance(page, 8900, 0);
    const at8900 = await page.evaluate(() => document.getElementById('hint').style.opacity);
    await advance(page, 200, 0);
    const at9100 = await page.evaluate(() => document.getElementById('hint').style.opacity);
    await page.click('#hi');
    await advance(page, 30000, 0);
    await finishTransitions(page);
    assert.deepEqual(errors, []);
    assert.deepEqual([at8900, at9100, await hintOpacity(page)], ['', '0', '0']);
  } finally {
    await close();
  }
});

// The site's hook: records its calls, or throws after recording.
function recordingHook(throws) {
  window.__logged = [];
  window.talvekLogEmail = (...args) => {
    window.__logged.push(args);
    if (throws) throw new Error('site logging is down');
  };
}

test('the download offer: a refused address keeps the form with an amber border; an accepted one reaches the hook and shows the link', async () => {
  for (const throws of [false, true]) {
    const { page, errors, close } = await openPage({ clock: true, initScripts: [[recordingHook, throws]] });
    try {
      const shown = () => page.evaluate(() => ['teachDlReveal', 'teachDlForm', 'teachDlLink']
        .filter((id) => document.getElementById(id).checkVisibility()));
      const focused = () => page.evaluate(() => document.activeElement?.id);
      const atStart = await shown();
      await page.click('#teachDlOpen');
      const revealed = await shown();
      await page.clock.runFor(40);
      const focusedAfter40 = await focused();

      await page.fill('#teachDlEmail', 'ana@example');
      await page.click('#teachDlSave');
      const refused = {
        shown: await shown(), focused: await focused(),
        border: await page.evaluate(() => getComputedStyle(document.getElementById('teachDlEmail')).borderTopColor),
      };
      await page.fill('#teachDlEmail', '  ana@example.com ');
      await page.press('#teachDlEmail', 'Enter');
      const link = await page.evaluate(() => {
        const a = document.getElementById('teachDlLink');
        return { href: a.getAttribute('href'), download: a.hasAttribute('download'), text: a.textContent };
      });
      const name = throws ? 'a throwing hook' : 'a recording hook';

      assert.deepEqual(errors, [], name);
      assert.deepEqual([atStart, revealed, focusedAfter40], [['teachDlReveal'], ['teachDlForm'], 'teachDlEmail'], name);
      assert.deepEqual(refused, { shown: ['teachDlForm'], focused: 'teachDlEmail', border: 'rgb(215, 162, 92)' }, name);
      assert.deepEqual(await page.evaluate(() => window.__logged), [['ana@example.com', 'pet_desktop_download']], name);
      assert.deepEqual([await shown(), await focused()], [['teachDlLink'], 'teachDlLink'], name);
      assert.deepEqual(link, { href: 'downloads/Pemi_0.1.0_aarch64.dmg', download: true, text: 'Download Pemi for Mac →' }, name);
    } finally {
      await close();
    }
  }
});

test('at 520 px or less the note is hidden and the slider is 108 px wide; the page stays tidy at both sizes', async () => {
  const rows = [
    // name, viewport, note shown, slider width
    ['furniture-browser', { width: 1100, height: 720 }, true, 150],
    ['furniture-browser-narrow', { width: 400, height: 800 }, false, 108],
    ['furniture-browser-520', { width: 520, height: 800 }, false, 108],
  ];
  for (const [name, viewport, note, slider] of rows) {
    const { page, errors, close } = await openPage({ clock: 'paused', viewport });
    try {
      await page.clock.runFor(300); // a few frames, so the pictures show the orb
      await finishTransitions(page);
      const seen = await page.evaluate(() => ({
        note: document.querySelector('.note').checkVisibility(),
        slider: document.getElementById('rec').getBoundingClientRect().width,
      }));
      // Nothing of the furniture runs off the page or under another piece of it.
      const boxes = await page.evaluate((sels) => sels.map((s) => {
        const el = document.querySelector(s);
        const r = el.getBoundingClientRect();
        return el.checkVisibility() ? [s, r.left, r.top, r.right, r.bottom] : null;
      }).filter(Boolean), ['.chip', '.note', '#hint', '.bar', '#psetGear', '#teach', '#teachTab']);
      if (!name.endsWith('520')) await screenshot(page, name);

      assert.deepEqual(errors, [], name);
      assert.deepEqual(seen, { note, slider }, name);
      for (const [s, left, top, right, bottom] of boxes) {
        assert.ok(left >= 0 && top >= 0 && right <= viewport.width && bottom <= viewport.height, `${name}: ${s} on the page`);
      }
    } finally {
      await close();
    }
  }
});

test('in pet mode nothing of the furniture is visible or catches a click, even with the chat open', async () => {
  const { page, errors, close } = await openPage({ query: '?pet', clock: 'paused' });
  try {
    await openFromLauncher(page);
    const seen = await page.evaluate((sels) => {
      const parts = sels.map((s) => document.querySelector(s));
      const visible = sels.filter((s, i) => parts[i].checkVisibility());
      const hit = new Set();
      for (let y = 0; y < innerHeight; y += 6) {
        for (let x = 0; x < innerWidth; x += 6) {
          const el = document.elementFromPoint(x, y);
          sels.forEach((s, i) => { if (el && parts[i].contains(el)) hit.add(s); });
        }
      }
      return { visible, hit: [...hit] };
    }, FURNITURE);
    assert.deepEqual(errors, []);
    assert.deepEqual(seen, { visible: [], hit: [] });
  } finally {
    await close();
  }
});

test('without the 3D library the fallback lies over the whole page: the panels show through it but take no press', async () => {
  const { page, errors, close } = await openPage({ blockThree: true, clock: 'paused' });
  try {
    await finishTransitions(page);
    const seen = await page.evaluate(() => {
      const fb = document.getElementById('fallback');
      const r = fb.getBoundingClientRect();
      const centreHit = (id) => {
        const b = document.getElementById(id).getBoundingClientRect();
        return fb.contains(document.elementFromPoint(b.left + b.width / 2, b.top + b.height / 2));
      };
      return {
        covers: [r.left, r.top, r.width, r.height].join(' ') === `0 0 ${innerWidth} ${innerHeight}`,
        background: getComputedStyle(fb).backgroundColor,
        panels: ['teach', 'psetGear', 'poke'].map((id) => [id, document.getElementById(id).checkVisibility({ opacityProperty: true }), centreHit(id)]),
      };
    });
    await screenshot(page, 'furniture-fallback');
    assert.deepEqual(errors, []);
    assert.deepEqual(seen, {
      covers: true, background: 'rgba(0, 0, 0, 0)',
      panels: [['teach', true, true], ['psetGear', true, true], ['poke', true, true]],
    });
  } finally {
    await close();
  }
});
