import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { mkdir } from 'node:fs/promises';
import { openPage, shutdown, ARTIFACTS_DIR, advance } from './lib/harness.mjs';
import { seededRandom, runUntil } from './lib/orb-gl.mjs';
import { readPng, pixel, coreBox, countIn, isInk, specks, meanDiff } from './lib/orb-pixels.mjs';

after(shutdown);

// Regions of the face as fractions of the core's radius from its centre (y down).
const EYES = [-0.6, -0.45, 0.6, 0.05];
const MOUTH = [-0.35, 0.12, 0.35, 0.5];
// Full presence, so the body is opaque in the picture and easy to find.
const OPAQUE = { 'talvek:pet:opacity': 1 };

// Left alone for 20 s the pet fades toward its presence floor; a pointer
// that stirs over the middle of the orb (where the gaze is straight ahead)
// keeps it at full presence.
let stir = 0;
async function stayPresent(page) {
  stir = 1 - stir;
  await page.mouse.move(180 + stir, 210);
}

// Screenshot with the page's own transparency; the speech bubble is hidden so
// it cannot be mistaken for part of the orb. Unless `present` is false, the
// pet is first brought to full presence; a blink is waited out.
async function picture(page, name, { present = true } = {}) {
  if (present) {
    await stayPresent(page);
    await page.clock.runFor(1000);
  }
  for (let i = 0; i < 10 && (await page.evaluate(() => window.__PEMI_DEBUG__.S.face.open)) < 0.95; i++) {
    await page.clock.runFor(150);
  }
  await mkdir(ARTIFACTS_DIR, { recursive: true });
  const file = path.join(ARTIFACTS_DIR, `orb-${name}.png`);
  await page.screenshot({ path: file, omitBackground: true, style: '#bubble { visibility: hidden; }' });
  const img = readPng(file);
  const box = coreBox(img);
  return {
    img,
    box,
    eyes: countIn(img, box, EYES, isInk),
    mouth: countIn(img, box, MOUTH, isInk),
    // The sparkles are small and half-transparent: a faint lift over their surroundings counts.
    specks: specks(img, box, 2.0, 30),
  };
}

async function petPage(storage) {
  const opened = await openPage({
    query: '?pet', clock: 'paused', storage: { ...OPAQUE, ...storage }, initScripts: [seededRandom],
  });
  await stayPresent(opened.page);
  return opened;
}

test('pet preview: a centred orb on a transparent window, with a face, a grin and a burst', async () => {
  const { page, close } = await petPage({ 'talvek:pet:rec': 78 });
  await runUntil(page, 12000); // the start greeting has come and gone
  const rest = await picture(page, 'rest');
  const { cx, cy } = rest.box;
  await page.mouse.click(cx, cy);
  await page.clock.runFor(300);
  const grin = await picture(page, 'grin', { present: false });
  await advance(page, 8000); // the poke's line has come and gone
  const before = await picture(page, 'before-burst');
  await page.mouse.move(cx, cy);
  await page.mouse.wheel(0, -100); // 78 -> 82 climbs into the rested band and celebrates
  await page.clock.runFor(550); // the sparkles have left the body
  const burst = await picture(page, 'burst', { present: false });
  await close();

  const { img, box } = rest;
  for (const [x, y] of [[0, 0], [img.width - 1, 0], [0, img.height - 1], [img.width - 1, img.height - 1]]) {
    assert.equal(pixel(img, x, y)[3], 0, `corner ${x},${y} is see-through`);
  }
  assert.ok(Math.abs(box.cx - img.width / 2) < img.width * 0.03, `centred across: ${box.cx}`);
  assert.ok(Math.abs(box.cy - img.height / 2) < img.height * 0.04, `centred down: ${box.cy}`);
  assert.ok(box.h / img.height > 0.5 && box.h / img.height < 0.62, `outline ${box.h} of ${img.height}`);
  assert.ok(rest.eyes > 1000, `two open eyes: ${rest.eyes} ink pixels`);
  assert.ok(rest.mouth > 80, `a mouth: ${rest.mouth} ink pixels`);

  assert.ok(grin.eyes < rest.eyes * 0.6, `grin crescents ${grin.eyes} vs open eyes ${rest.eyes}`);
  assert.ok(grin.mouth > rest.mouth * 1.2, `grin smile ${grin.mouth} vs rest ${rest.mouth}`);
  assert.ok(burst.specks > before.specks + 20, `sparkles: ${burst.specks} specks vs ${before.specks} before`);
});

test('a low mood yawns: shut eyes and a wide open mouth', async () => {
  const { page, close } = await petPage({ 'talvek:pet:rec': 30 });
  const yawning = () => page.evaluate(() => window.__PEMI_DEBUG__.S.face.yawn);
  // The face at rest between yawns (one may be under way if the page took
  // long to load: yawns come every 11 to 20 s).
  await advance(page, 9000);
  for (let i = 0; i < 100 && (await yawning()) > 0.01; i++) await page.clock.runFor(200);
  const low = await picture(page, 'low');
  // Then frame by frame to the top of the next yawn, still present.
  for (let i = 0; i < 300 && (await yawning()) < 0.9; i++) {
    if (i % 20 === 0) await stayPresent(page);
    await page.clock.runFor(100);
  }
  const yawn = await picture(page, 'yawn', { present: false });
  await close();
  assert.ok(yawn.mouth > low.mouth * 3, `yawning mouth ${yawn.mouth} vs ${low.mouth}`);
  assert.ok(yawn.eyes < low.eyes, `shut eyes ${yawn.eyes} vs ${low.eyes}`);
});

test('each skin looks distinct', async () => {
  const shots = {};
  for (const skin of ['orb', 'orb', 'fuzzy', 'jelly']) {
    const { page, close } = await petPage({ 'talvek:pet:skin': skin });
    await runUntil(page, 12000);
    const key = skin in shots ? `${skin}-again` : skin;
    shots[key] = await picture(page, `skin-${key}`);
    await close();
  }
  const box = shots.orb.box;
  // Two loads of one skin differ a little (the specks are random); a
  // different skin must differ clearly more than that.
  const same = meanDiff(shots.orb.img, shots['orb-again'].img, box);
  for (const [a, b] of [['orb', 'fuzzy'], ['orb', 'jelly'], ['fuzzy', 'jelly']]) {
    const d = meanDiff(shots[a].img, shots[b].img, box);
    assert.ok(d > same * 1.5 + 2, `${a} vs ${b}: ${d.toFixed(2)}, same skin twice: ${same.toFixed(2)}`);
  }
});
