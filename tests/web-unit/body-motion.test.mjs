import { test } from 'node:test';
import assert from 'node:assert/strict';
import { yawnEnvelope, stepPokeSpring } from '../../web/src/lib/body-motion.js';
import { isAnimating } from '../../web/src/lib/frame-rules.js';

test('yawn envelope rises, holds and falls over 1.9 s', () => {
  const cases = [
    [-0.01, 0],
    [0, 0],
    [0.3325, 0.5],
    [0.664, 0.998],
    [0.665, 1],
    [1.0, 1],
    [1.139, 1],
    [1.52, 0.5],
    [1.899, 0.003],
    [1.9, 0],
    [5, 0],
  ];
  for (const [ya, want] of cases) assert.ok(Math.abs(yawnEnvelope(ya) - want) < 2e-3, `ya=${ya} gave ${yawnEnvelope(ya)}`);
});

test('a +5 poke at 60 fps peaks near 0.16 about 80 ms later, dips once and settles within 0.8 s', () => {
  const m = { poke: 0, pokeVel: 5 };
  const trace = [];
  for (let i = 1; i <= 90; i++) {
    stepPokeSpring(m, 1 / 60);
    trace.push({ ms: (i * 1000) / 60, ...m });
  }
  const peak = trace.reduce((a, b) => (b.poke > a.poke ? b : a));
  const dip = trace.reduce((a, b) => (b.poke < a.poke ? b : a));
  assert.ok(Math.abs(peak.poke - 0.16) < 0.005, `peak ${peak.poke}`);
  assert.ok(peak.ms > 65 && peak.ms < 100, `peak at ${peak.ms} ms`);
  assert.ok(dip.poke < -0.015 && dip.poke > -0.025, `dip ${dip.poke}`);
  const still = (s) => !isAnimating({ poke: s.poke, pokeVel: s.pokeVel, hop: 0, party: 0, happy: 0, sparkLife: 0 });
  const firstStill = trace.findIndex(still);
  assert.ok(trace[firstStill].ms <= 820, `settled at ${trace[firstStill].ms} ms`);
  assert.ok(trace.slice(firstStill).every(still), 'stays settled');
});

test('the spring stays bounded at the coarsest step the loop takes', () => {
  const m = { poke: 0, pokeVel: 5 };
  for (let i = 0; i < 200; i++) stepPokeSpring(m, 0.05);
  assert.ok(Math.abs(m.poke) < 1e-3 && Math.abs(m.pokeVel) < 1e-2);
});
