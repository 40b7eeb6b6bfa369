import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  REMIND_MIN, REMIND_JITTER, PAUSE_DEFAULT_MIN, reminderDelay, isQuietHour, pauseEnd, nudgeAllowed,
} from '../../web/src/lib/nudge-rules.js';

const MINUTE = 60000;

test('nudges come 42 to 82 minutes apart', () => {
  assert.equal(REMIND_MIN, 42 * MINUTE);
  assert.equal(reminderDelay(() => 0), 42 * MINUTE);
  assert.equal(reminderDelay(() => 0.5), 62 * MINUTE);
  assert.ok(reminderDelay(() => 0.999999) < REMIND_MIN + REMIND_JITTER);
  assert.equal(REMIND_MIN + REMIND_JITTER, 82 * MINUTE);
});

test('quiet hours run from 22:00 up to 07:00', () => {
  const rows = [[21, false], [22, true], [23, true], [0, true], [6, true], [7, false], [12, false]];
  for (const [hour, quiet] of rows) assert.equal(isQuietHour(hour), quiet, `hour ${hour}`);
});

test('a pause lasts the minutes given when above 0, else 90 minutes', () => {
  const rows = [[30, 30], [120, 120], [0.5, 0.5], [0, 90], [-5, 90], [undefined, 90], [NaN, 90], ['30', 90], [null, 90]];
  for (const [mins, lasts] of rows) assert.equal(pauseEnd(1000, mins), 1000 + lasts * MINUTE, String(mins));
  assert.equal(PAUSE_DEFAULT_MIN, 90);
});

test('a nudge needs pet mode, waking hours, no pause, no drag, no line up, a visible page and no "do not disturb"', () => {
  const ok = {
    pet: true, hour: 12, now: 5000, pausedUntil: 0, dragging: false, bubbleUntil: 4000, hidden: false,
    doNotDisturb: false,
  };
  assert.equal(nudgeAllowed(ok), true);
  const spoilers = {
    pet: false, hour: 22, pausedUntil: 5000, dragging: true, bubbleUntil: 5000, hidden: true, doNotDisturb: true,
  };
  for (const [key, value] of Object.entries(spoilers)) {
    assert.equal(nudgeAllowed({ ...ok, [key]: value }), false, key);
  }
});
