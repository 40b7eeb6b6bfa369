import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pressTrack, trackMove, releaseVelocity, HORIZON_MS } from '../../web/src/lib/release-velocity.js';
import { throwVelocity } from '../../web/src/lib/window-geometry.js';

// A drag as recorded: the press at (0, 0) at time 0, then moves as
// [time, x, y] on the screen, then the release's time.
function release(moves, tUp) {
  let track = pressTrack(0, 0, 0);
  for (const [t, x, y] of moves) track = trackMove(track, t, x, y);
  return releaseVelocity(track, tUp);
}

// `count` moves of (dx, dy), `everyMs` apart, after `from` ([time, x, y]).
function steps(count, dx, dy, everyMs, from = [0, 0, 0]) {
  return Array.from({ length: count }, (_, i) => [from[0] + everyMs * (i + 1), from[1] + dx * (i + 1), from[2] + dy * (i + 1)]);
}

// Moves stamped in pairs at the same instant, as a busy input stack hands
// them over: each pair is one 2 px step `everyMs` after the last.
function pairs(count, everyMs) {
  return Array.from({ length: count }, (_, i) => [[everyMs * (i + 1), 2 * i + 1, 0], [everyMs * (i + 1), 2 * i + 2, 0]]).flat();
}

const then = (moves, more) => [...moves, ...more(moves.at(-1))];
const fast = steps(6, -40, 0, 8);
const slowBunchedFlick = then(steps(5, -10, 0, 8), ([t, x]) => [1, 2, 3, 4].map((i) => [t, x - 10 * i, 0]));

test('the release velocity (CSS px per 16 ms) and its judgement over recorded move timings', () => {
  const rows = [
    // name, moves, release time, velocity, thrown?
    ['fast: 40 px every 8 ms', fast, 52, { x: -80, y: 0 }, true],
    ['fast on a diagonal, 16 ms apart', steps(8, 12, -9, 16), 130, { x: 12, y: -9 }, true],
    ['slow: a pixel every 25 ms', steps(40, 1, 0, 25), 1010, { x: 0.64, y: 0 }, false],
    ['bunched: 2 px steps every 50 ms, each as two moves stamped together', pairs(12, 50), 610, { x: 0.64, y: 0 }, false],
    ['bunched: the end of a flick stamped at one instant', slowBunchedFlick, 44, { x: -36, y: 0 }, true],
    ['bunched: the press and every move at one instant', [[0, -10, 0], [0, -20, 0], [0, -30, 0]], 0, { x: -30, y: 0 }, true],
    ['sparse: 30 px every 150 ms', steps(5, 30, 0, 150), 760, { x: 3.2, y: 0 }, true],
    ['late: a fast drag, then 300 ms at rest', fast, 48 + 300, { x: 0, y: 0 }, false],
    ['late: a fast drag, then a 60 ms hesitation still throws', fast, 48 + 60, { x: -80, y: 0 }, true],
    ['late: fast, then slowed to 1 px every 40 ms for the last 200 ms',
      then(fast, ([t, x]) => steps(5, 1, 0, 40, [t, x, 0])), 250, { x: 0.4, y: 0 }, false],
    ['a slow drag ending in a flick', then(steps(20, 1, 0, 40), ([t, x]) => steps(4, 25, 0, 10, [t, x, 0])), 842,
      { x: 20.2, y: 0 }, true],
    ['a move stamped before the one it follows', [[16, -20, 0], [32, -40, 0], [30, -60, 0]], 34, { x: -30, y: 0 }, true],
    ['a press and release without a move', [], 200, { x: 0, y: 0 }, false],
  ];
  for (const [name, moves, tUp, want, thrown] of rows) {
    const v = release(moves, tUp);
    assert.ok(Number.isFinite(v.x) && Number.isFinite(v.y), `${name}: finite, got ${JSON.stringify(v)}`);
    assert.ok(Math.abs(v.x - want.x) < 1e-9 && Math.abs(v.y - want.y) < 1e-9, `${name}: ${JSON.stringify(v)}`);
    assert.equal(throwVelocity(v, 1) !== null, thrown, `${name}: thrown?`);
  }
});

test('a long drag keeps only what its release can still need', () => {
  let track = pressTrack(0, 0, 0);
  for (const [t, x, y] of steps(1000, 1, 0, 4)) track = trackMove(track, t, x, y);
  assert.ok(track.length <= HORIZON_MS / 4 + 2, `kept ${track.length}`);
  assert.deepEqual(releaseVelocity(track, 4000), { x: 4, y: 0 });
});
