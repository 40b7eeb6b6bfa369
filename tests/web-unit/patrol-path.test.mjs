import { test } from 'node:test';
import assert from 'node:assert/strict';
import { patrolRect, perimeter, patrolPoint, patrolNearest, lapSpeed } from '../../web/src/lib/patrol-path.js';

const Q = patrolRect({ x: 0, y: 0, w: 1920, h: 1080 }, 1);

test('the path runs along the monitor, 30 px (times the scale) below its top', () => {
  assert.deepEqual(Q, { L: 0, R: 1920, T: 30, B: 1080 });
  assert.equal(perimeter(Q), 5940);
  assert.deepEqual(patrolRect({ x: 1920, y: 200, w: 1280, h: 720 }, 2), { L: 1920, R: 3200, T: 260, B: 920 });
  assert.deepEqual(patrolRect({ x: 10, y: 10, w: 0, h: 20 }, 1), { L: 10, R: 10, T: 40, B: 40 }, 'never inverted');
});

test('idle and minute laps take 60 s, the hour lap an hour', () => {
  assert.equal(lapSpeed(Q, 'recovery', 'hour'), 99);
  assert.equal(lapSpeed(Q, 'motion', 'minute'), 99);
  assert.equal(lapSpeed(Q, 'motion', 'hour'), 1.65);
});

test('points go clockwise from the top-left corner and wrap both ways', () => {
  const rows = [
    [0, [0, 30]], [100, [100, 30]], [1920, [1920, 30]], [1920 + 50, [1920, 80]],
    [1920 + 1050, [1920, 1080]], [1920 + 1050 + 20, [1900, 1080]], [2 * 1920 + 1050 + 10, [0, 1070]],
    [5940, [0, 30]], [5940 + 100, [100, 30]], [-10, [0, 40]],
  ];
  for (const [p, want] of rows) {
    const { x, y } = patrolPoint(p, Q);
    assert.deepEqual([x, y], want, String(p));
  }
  assert.deepEqual(patrolPoint(5, { L: 3, R: 3, T: 4, B: 4 }), { x: 3, y: 4 }, 'a path of no length');
});

test('the nearest path position, ties broken top, right, bottom, left', () => {
  const rows = [
    // centre, position
    [[500, 40], 500], // near the top
    [[1910, 500], 1920 + 470], // near the right
    [[800, 1070], 1920 + 1050 + 1120], // near the bottom
    [[5, 500], 2 * 1920 + 1050 + 580], // near the left: 2W + H + (B - cy)
    [[1890, 60], 1890], // as far from the top as from the right: the top wins
    [[1900, 1060], 1920 + 1030], // right and bottom tie: the right wins
    [[20, 1060], 1920 + 1050 + 1900], // bottom and left tie: the bottom wins
    [[-300, -300], 0], // outside, clamped onto the corner
  ];
  for (const [[cx, cy], want] of rows) assert.equal(patrolNearest(cx, cy, Q), want, `${cx},${cy}`);
  const side = patrolRect({ x: 1920, y: 200, w: 1280, h: 720 }, 1);
  assert.equal(patrolNearest(1930, 600, side), 2 * 1280 + 690 + (920 - 600), 'on a monitor away from (0, 0)');
});
