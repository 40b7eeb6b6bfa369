import { test } from 'node:test';
import assert from 'node:assert/strict';
import { placeMotes, launchSparks, stepSparks, SPARK_COUNT } from '../../web/src/lib/particles.js';

// Cycles through fixed draws so extremes of the uniform range are covered.
const draws = (values) => {
  let i = 0;
  return () => values[i++ % values.length];
};

test('motes sit in a shell from 1.5 to 3.4 radii', () => {
  for (const values of [[0, 0, 0], [0.999999, 0.5, 0.999999], [0.3, 0.7, 0.1, 0.9]]) {
    const pos = placeMotes(150, draws(values));
    assert.equal(pos.length, 450);
    for (let i = 0; i < pos.length; i += 3) {
      const r = Math.hypot(pos[i], pos[i + 1], pos[i + 2]);
      assert.ok(r >= 1.5 - 1e-5 && r < 3.4 + 1e-5, `r=${r}`);
    }
  }
});

test('a burst restarts every sparkle at the centre with speed 1.6-3.4 plus a lift of 0.6', () => {
  const pos = new Float32Array(SPARK_COUNT * 3).fill(7);
  const vel = new Float32Array(SPARK_COUNT * 3).fill(7);
  launchSparks(pos, vel, draws([0.1, 0.8, 0, 0.6, 0.35, 0.999999]));
  assert.ok(pos.every((v) => v === 0));
  for (let i = 0; i < vel.length; i += 3) {
    const sp = Math.hypot(vel[i], vel[i + 1] - 0.6, vel[i + 2]);
    assert.ok(sp >= 1.6 - 1e-5 && sp < 3.4 + 1e-5, `speed ${sp}`);
  }
});

test('sparkles move by the old velocity, fall under gravity and fade over 1.1 s', () => {
  const pos = new Float32Array([0, 0, 0]);
  const vel = new Float32Array([1, 2, -1]);
  let life = stepSparks(pos, vel, 1, 0.05);
  assert.deepEqual(Array.from(pos, (v) => +v.toFixed(6)), [0.05, 0.1, -0.05]);
  assert.ok(Math.abs(vel[1] - (2 - 1.4 * 0.05)) < 1e-6);
  let frames = 1;
  while (life > 0) {
    life = stepSparks(pos, vel, life, 1 / 60);
    frames++;
  }
  assert.ok(frames >= 64 && frames <= 66, `lived ${frames} frames`);
});
