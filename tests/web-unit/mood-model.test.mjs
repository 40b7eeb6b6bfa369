import { test } from 'node:test';
import assert from 'node:assert/strict';
import { THEMES, scaleColor, hexOf, hexA, themeNameOf, stageTint } from '../../web/src/lib/colors.js';
import {
  moodFor, bandIndex, normalizeRecovery, emoteFor, focusOf, lapPaceOf, clampOpacity, storedOpacityOf,
  startRecovery, jumpCelebrates,
} from '../../web/src/lib/mood.js';
import { LINES, pick, synthLine } from '../../web/src/lib/lines.js';

test('recovery scale colours', () => {
  const rows = [
    ['jade', 0, '#6f8aa6'], ['jade', 50, '#d7a25c'], ['jade', 62, '#b6a974'], ['jade', 78, '#8ab495'],
    ['jade', 82, '#7fb79e'], ['jade', 100, '#9bd3b8'], ['jade', -20, '#6f8aa6'], ['jade', 140, '#9bd3b8'],
    ['amber', 10, '#967048'], ['amber', 70, '#dba45b'], ['dusk', 75, '#8baebf'], ['dusk', 100, '#b8e6d6'],
  ];
  for (const [theme, r, hex] of rows) assert.equal(hexOf(scaleColor(THEMES[theme], r)), hex, `${theme} ${r}`);
});

test('theme names outside the table fall back to jade', () => {
  assert.deepEqual(['amber', 'dusk', 'neon', null, 'constructor'].map(themeNameOf), ['amber', 'dusk', 'jade', 'jade', 'jade']);
});

test('hexA and the stage tint', () => {
  assert.equal(hexA('#7FB79E', 0.12), 'rgba(127,183,158,0.12)');
  assert.equal(stageTint('#b6a974'),
    'radial-gradient(60% 55% at 50% 46%, rgba(182,169,116,0.12), transparent 70%),' +
    'radial-gradient(120% 120% at 50% 120%, #05060700, #050607 78%), #0B0C0E');
});

test('score normalisation rounds halves up and clamps', () => {
  const rows = [[101.6, 100], [-3, 0], [62.5, 63], [62.49, 62], [-0.5, 0], [Infinity, 100], [NaN, 'keep'], ['70', 'keep'], [null, 'keep']];
  for (const [r, want] of rows) assert.equal(normalizeRecovery(r, 'keep'), want, String(r));
});

test('mood bands and their edges', () => {
  const rows = [[0, 'low', 0], [49, 'low', 0], [50, 'steady', 1], [79, 'steady', 1], [80, 'rested', 2], [100, 'rested', 2]];
  for (const [r, key, band] of rows) {
    assert.equal(moodFor(r).key, key, `mood ${r}`);
    assert.equal(bandIndex(r), band, `band ${r}`);
  }
  assert.deepEqual(moodFor(40), { key: 'low', breath: 0.19, amp: 0.058, sleepy: 1 });
  assert.deepEqual(moodFor(60), { key: 'steady', breath: 0.26, amp: 0.04, sleepy: 0 });
  assert.deepEqual(moodFor(90), { key: 'rested', breath: 0.24, amp: 0.045, sleepy: 0 });
});

test('mouth emote targets', () => {
  const rows = [[30, -1], [0, -1], [46, -0.5], [62, 0], [78, 0.5], [94, 1], [100, 1]];
  for (const [r, e] of rows) assert.equal(emoteFor(r), e, String(r));
});

test('stored settings are read against their tables', () => {
  assert.deepEqual(['breathe', 'motion', 'recovery', 'spin', 7].map(focusOf), ['breathe', 'motion', 'recovery', 'recovery', 'recovery']);
  assert.deepEqual(['hour', 'Hour', 'minute', null].map(lapPaceOf), ['hour', 'minute', 'minute', 'minute']);
  assert.deepEqual([0.1, 2, 0.5, 'x'].map(clampOpacity), [0.35, 1, 0.5, 0.85]);
  assert.deepEqual([0.35, 1, 0.34, 1.01, '0.5', null].map(storedOpacityOf), [0.35, 1, 0.85, 0.85, 0.85, 0.85]);
});

test('data read rows', () => {
  const rows = [
    [100, 'Sleep ran deep'], [85, 'Sleep ran deep'], [84, 'Recovery\'s above'], [72, 'Recovery\'s above'],
    [71, 'Short on deep sleep'], [58, 'Short on deep sleep'], [57, 'Your heart was still working overnight.'],
    [45, 'Your heart was still working overnight.'], [44, 'You didn\'t reset'], [0, 'You didn\'t reset'],
  ];
  for (const [r, start] of rows) assert.ok(synthLine(r).startsWith(start), `${r}: ${synthLine(r)}`);
});

// Every line exactly as Pemi says it: em dashes (U+2014), plain apostrophes.
const SPOKEN = {
  rested: [
    'Slept deep. Body\'s got range today.',
    'Green off your own line. Go use the room.',
    'Recovered clean \u2014 you can afford to push.',
  ],
  steady: [
    'Middle of your range. Ease in, then decide.',
    'Not your ceiling, not your floor. Keep it honest.',
    'Amber. Warm up longer than feels necessary.',
  ],
  low: [
    'Running low. Rest counts as training.',
    'Red day. No hero sets \u2014 I\'ve got you.',
    'Depleted. Let\'s go gentle. Breathe with me?',
  ],
  poke: ['Hey, that tickles.', 'Boop. Still here.', 'Careful, I\'m soft.', 'Poke all you want, I\'m not leaving.'],
  greet: [
    'Hey you. Good to see you check in.',
    'I\'m Pemi. I sit here and watch your baseline.',
    'Whenever you\'re ready. No rush, ever.',
  ],
  up: ['Big climb off your own baseline today.', 'Real jump. The rest paid off.', 'Up and to the right. Go spend it.'],
  remind: [
    'Water first. You\'re probably behind already.',
    'Screens down soon \u2014 protect tonight\'s sleep.',
    'Stand up. Look out a window for a minute.',
    'One slow breath with me? That\'s the whole ask.',
    'Wind-down window\'s open. Ease off when you can.',
    'You\'ve been strained a while. Okay to stop here.',
    'Hydrate now. 6am-you says thanks.',
  ],
};

test('every line is said word for word, and pick covers the list', () => {
  assert.deepEqual(LINES, SPOKEN);
  const list = ['a', 'b', 'c'];
  assert.deepEqual([0, 0.34, 0.66, 0.9999].map((x) => pick(list, () => x)), ['a', 'b', 'b', 'c']);
});

test('the recovery a launch starts from', () => {
  const rows = [
    [null, 78], [85, 85], [0, 0], [100, 100], ['85', 78], [NaN, 78], [{}, 78], [true, 78], [250, 100], [-20, 0],
    [70.6, 71], [Infinity, 78],
  ];
  for (const [stored, want] of rows) assert.equal(startRecovery(stored), want, JSON.stringify(stored));
});

test('a rise of 12 or more since the previous start celebrates', () => {
  const rows = [
    // startRec, prevStart, celebrates
    [85, 70, true], [82, 70, true], [81, 70, false], [70, 85, false], [78, 78, false],
    [78, null, false], [90, '70', false], [12, 0, true],
  ];
  for (const [start, prev, want] of rows) assert.equal(jumpCelebrates(start, prev), want, `${prev} -> ${start}`);
});
