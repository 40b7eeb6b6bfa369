import { test } from 'node:test';
import assert from 'node:assert/strict';
import { ANSWERS } from '../fixtures/brief-service.mjs';
import { useBriefService, openServed, state, bubble, waitForBubble } from './lib/service-page.mjs';
import { screenshot } from './lib/harness.mjs';

const svc = useBriefService({ mode: 'actions' });

async function tapOrb(page) {
  const box = await page.locator('#scene').boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
}

const clipboard = (page) => page.evaluate(() => navigator.clipboard.readText());

test('a tap on the orb squashes, flashes, grins and speaks the next line', async () => {
  const { page, errors, close } = await openServed(svc.origin, { clock: true, clipboard: true });
  await waitForBubble(page, 'Morning');
  await page.clock.runFor(100); // the first frames place the orb the ray is cast at
  await tapOrb(page);
  const s = await state(page, 'pokeVel', 'pokeFlash', 'hop', 'face', 'briefIdx');
  const b = await bubble(page);
  await page.clock.runFor(80);
  const squash = (await state(page, 'poke')).poke;
  await close();
  assert.deepEqual(errors, []);
  assert.deepEqual([s.pokeVel, s.pokeFlash, s.hop, s.face.happy, s.briefIdx], [5, 1, 1, 1, 1]);
  assert.ok(squash > 0.1, `squashed wider: ${squash}`);
  assert.deepEqual(b, { shown: true, text: ANSWERS.actions.summary });
});

test('pokes walk the lines, then hand each action over through the clipboard, then start again', async () => {
  const a = ANSWERS.actions;
  const lines = [a.summary, 'What I\'d do — ' + a.recommendation, 'Don\'t sweat — ' + a.reassurance, a.observations[0]];
  const rows = [
    // what the bubble says after each poke, and the clipboard then (null: unchanged)
    ...lines.map((text) => [text, null]),
    ['Check-in drafted. Paste it to your squad. ✅', a.actions[0].draft],
    ['Ready for you. ✅', a.actions[1].draft],
    [lines[0], null],
  ];
  const { page, errors, close } = await openServed(svc.origin, { clock: true, clipboard: true });
  await waitForBubble(page, 'Morning');
  await page.evaluate(() => navigator.clipboard.writeText('before'));
  let clip = 'before';
  for (const [i, [text, copied]] of rows.entries()) {
    await page.clock.runFor(400);
    await tapOrb(page);
    assert.equal((await bubble(page)).text, text, `poke ${i + 1}`);
    if (copied !== null) clip = copied;
    assert.equal(await clipboard(page), clip, `clipboard after poke ${i + 1}`);
    if (i === 4) await screenshot(page, 'poke-action');
  }
  await close();
  assert.deepEqual(errors, []);
});

test('when the async clipboard refuses, the copy command still hands the draft over', async () => {
  const refuse = () => {
    navigator.clipboard.writeText = () => Promise.reject(new DOMException('denied', 'NotAllowedError'));
  };
  svc.setAnswer({ source: 'mock', actions: [{ kind: 'frame_stake', draft: 'Stake: 3 rides this week.' }] });
  const { page, errors, close } = await openServed(svc.origin, { clock: true, clipboard: true, initScripts: [refuse] });
  await page.waitForFunction(() => window.__PEMI_DEBUG__.S.actions.length === 1);
  await page.clock.runFor(100);
  await tapOrb(page);
  await page.waitForFunction(() => document.querySelectorAll('textarea:not(#teachInput)').length === 0);
  const b = await bubble(page);
  const clip = await clipboard(page);
  await close();
  svc.setAnswer(null);
  assert.deepEqual(errors, []);
  assert.equal(b.text, 'Stake line\'s written. Set it in Vantles when you want. ✅');
  assert.equal(clip, 'Stake: 3 rides this week.');
});

test('an action without a draft says a poke line and copies nothing', async () => {
  svc.setAnswer({ source: 'mock', actions: [{ kind: 'plan_today' }] });
  const { page, errors, close } = await openServed(svc.origin, { clock: true, clipboard: true });
  await page.waitForFunction(() => window.__PEMI_DEBUG__.S.actions.length === 1);
  await page.evaluate(() => navigator.clipboard.writeText('untouched'));
  await page.clock.runFor(100);
  await tapOrb(page);
  const b = await bubble(page);
  const clip = await clipboard(page);
  await close();
  svc.setAnswer(null);
  assert.deepEqual(errors, []);
  assert.ok(['Hey, that tickles.', 'Boop. Still here.', 'Careful, I\'m soft.', 'Poke all you want, I\'m not leaving.'].includes(b.text), b.text);
  assert.equal(clip, 'untouched');
});

test('a new line replaces the shown one at once and keeps its own time', async () => {
  const a = ANSWERS.actions;
  const second = 'What I\'d do — ' + a.recommendation; // 2600 + 45 × 48 = 4760 ms
  const { page, errors, close } = await openServed(svc.origin, { clock: true });
  await waitForBubble(page, 'Morning');
  await page.clock.runFor(100);
  await tapOrb(page);
  await page.clock.runFor(1000);
  await tapOrb(page);
  const replaced = await bubble(page);
  await page.clock.runFor(4740);
  const stillUp = await bubble(page);
  await page.clock.runFor(40);
  const gone = await bubble(page);
  await close();
  assert.deepEqual(errors, []);
  assert.deepEqual(replaced, { shown: true, text: second });
  assert.deepEqual(stillUp, { shown: true, text: second });
  assert.equal(gone.shown, false);
});

test('under reduced motion the bubble only fades and its dot does not pulse', async () => {
  const rows = [
    [false, { transition: 'opacity, transform', duration: '0.3s, 0.34s', pulse: 'pemiPulse' }],
    [true, { transition: 'opacity', duration: '0.2s', pulse: 'none' }],
  ];
  for (const [reducedMotion, want] of rows) {
    const { page, close } = await openServed(svc.origin, { clock: true, reducedMotion });
    const got = await page.evaluate(() => {
      const el = getComputedStyle(document.getElementById('bubble'));
      return {
        transition: el.transitionProperty,
        duration: el.transitionDuration,
        pulse: getComputedStyle(document.querySelector('#bubble .ava')).animationName,
      };
    });
    await close();
    assert.deepEqual(got, want, `reduced motion ${reducedMotion}`);
  }
});
