import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  isAnimating, pickFps, skipsRender, frameStep, IDLE_AFTER, presenceTarget, controlsShown,
} from '../../web/src/lib/frame-rules.js';

test('render rate follows the first rule that applies', () => {
  const base = { hidden: false, animating: false, patrolling: false, idleMs: 0 };
  const cases = [
    [{}, 60],
    [{ idleMs: IDLE_AFTER }, 60],
    [{ idleMs: IDLE_AFTER + 1 }, 8],
    [{ idleMs: 3600e3, animating: true }, 60],
    [{ idleMs: IDLE_AFTER + 1, patrolling: true }, 30],
    [{ patrolling: true, animating: true }, 60],
    [{ hidden: true, animating: true, patrolling: true }, 2],
    [{ hidden: true }, 2],
  ];
  for (const [patch, fps] of cases) assert.equal(pickFps({ ...base, ...patch }), fps, JSON.stringify(patch));
});

test('below full rate a frame renders only once a whole period has passed', () => {
  const cases = [
    [60, 1000, 999.9, false],
    [30, 1000, 970, true],
    [30, 1000, 966.6, false],
    [8, 1000, 876, true],
    [8, 1000, 875, false],
    [2, 1000, 501, true],
    [2, 1000, 500, false],
    [8, 5, 0, true],
  ];
  for (const [fps, now, last, skip] of cases) assert.equal(skipsRender(fps, now, last), skip, `${fps} ${now} ${last}`);
});

test('the frame step is capped at 0.05 s', () => {
  const cases = [
    [1016.7, 1000, 0.0167],
    [1050, 1000, 0.05],
    [61000, 1000, 0.05],
    [1000, 1000, 0],
    [990, 1000, 0],
  ];
  for (const [now, last, dt] of cases) assert.ok(Math.abs(frameStep(now, last) - dt) < 1e-9, `${now} ${last}`);
});

test('any live impulse or showing element keeps the loop animating', () => {
  const still = { bubbleShown: false, sparkLife: 0, fetching: false, poke: 0.002, pokeVel: -0.01, hop: 0.002, party: 0.002, happy: 0.5 };
  assert.equal(isAnimating(still), false);
  const live = [
    { bubbleShown: true }, { sparkLife: 0.01 }, { fetching: true }, { poke: -0.0021 },
    { pokeVel: 0.011 }, { hop: 0.0021 }, { party: 0.0021 }, { happy: 1 },
  ];
  for (const patch of live) assert.equal(isAnimating({ ...still, ...patch }), true, JSON.stringify(patch));
});

test('presence fades only in pet mode when left alone with nothing up', () => {
  const alone = { pet: true, uiOpen: false, dragging: false, winDragging: false, bubbleShown: false, idleMs: 20001, fadeAfter: 20000, floor: 0.35, opacityActive: 0.85 };
  assert.equal(presenceTarget(alone), 0.35);
  for (const patch of [{ pet: false }, { uiOpen: true }, { dragging: true }, { winDragging: true }, { bubbleShown: true }, { idleMs: 20000 }]) {
    assert.equal(presenceTarget({ ...alone, ...patch }), 0.85, JSON.stringify(patch));
  }
  assert.deepEqual([[false, 3999], [false, 4000], [true, 1e9]].map(([ui, idle]) => controlsShown(ui, idle)), [true, false, true]);
});
