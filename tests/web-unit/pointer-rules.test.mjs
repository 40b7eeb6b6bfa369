import { test } from 'node:test';
import assert from 'node:assert/strict';
import { movedBeyondTap, tapPoint, clampHome, clampGaze, wheelRecovery, sizeKeyDelta } from '../../web/src/lib/pointer-rules.js';

test('a tap allows 6 px of Manhattan movement', () => {
  const down = { x: 100, y: 100 };
  const rows = [[103, 103, false], [106, 100, false], [104, 103, true], [107, 100, true], [97, 97, false], [96, 97, true]];
  for (const [x, y, far] of rows) assert.equal(movedBeyondTap(down, x, y), far, `${x},${y}`);
});

test('the tap rule measures on the screen in the shell, in the page in a browser', () => {
  // A slow drag in the shell: the window follows the pointer, which stays near
  // the same point inside it while it crosses the screen.
  const down = { clientX: 180, clientY: 210, screenX: 1100, screenY: 600 };
  const rows = [
    // shell?, the pointer now, beyond a tap?
    [true, { clientX: 181, clientY: 210, screenX: 1300, screenY: 600 }, true],
    [false, { clientX: 181, clientY: 210, screenX: 1300, screenY: 600 }, false],
    [true, { clientX: 180, clientY: 210, screenX: 1103, screenY: 603 }, false],
    [true, { clientX: 180, clientY: 210, screenX: 1107, screenY: 600 }, true],
    [false, { clientX: 187, clientY: 210, screenX: 1100, screenY: 600 }, true],
  ];
  for (const [shell, now, far] of rows) {
    const at = tapPoint(now, shell);
    assert.equal(movedBeyondTap(tapPoint(down, shell), at.x, at.y), far, JSON.stringify({ shell, now }));
  }
});

test('clamps: the in-canvas drag box and the gaze', () => {
  assert.deepEqual(clampHome(5, 5), { x: 1.9, y: 1.1 });
  assert.deepEqual(clampHome(-5, -5), { x: -1.9, y: -0.7 });
  assert.deepEqual(clampHome(0.3, -0.2), { x: 0.3, y: -0.2 });
  assert.deepEqual(clampGaze(3, -0.5), { x: 1, y: -0.5 });
  assert.deepEqual(clampGaze(NaN, -9), { x: 0, y: -1 });
});

test('wheel and size keys', () => {
  assert.deepEqual([-100, -1, 0, 53].map((d) => wheelRecovery(60, d)), [64, 64, 56, 56]);
  assert.deepEqual(['+', '=', '-', '_', 'a'].map(sizeKeyDelta), [24, 24, -24, -24, 0]);
});
