import { test } from 'node:test';
import assert from 'node:assert/strict';
import { faceKey } from '../../web/src/lib/face-key.js';

const REST = { open: 1, lookX: 0, lookY: 0, sleepy: 0, yawn: 0, happy: 0, think: 0, emote: 0 };
const key = (patch) => faceKey({ ...REST, ...patch });

test('resting face key lists the eight drivers in order', () => {
  assert.equal(key({}), '16,0,0,0,0,0,0,0');
  assert.equal(key({ open: 0.5, lookX: 0.5, lookY: -0.5, sleepy: 0.25, yawn: 0.5, happy: 1, think: 1, emote: -0.5 }),
    '8,12,-12,4,8,1,1,-8');
});

test('small changes around a key truncate toward zero onto the same key', () => {
  const same = [
    [{ lookX: -0.04 }, { lookX: 0.04 }],
    [{ lookY: -1 / 24 + 1e-9 }, { lookY: 1 / 24 - 1e-9 }],
    [{ emote: -0.06 }, { emote: 0.06 }],
    [{ open: 0.999 }, { open: 0.94 }],
    [{ happy: 0.5 }, { happy: 0 }],
    [{ think: 0.5 }, { think: 0.1 }],
  ];
  for (const [a, b] of same) assert.equal(key(a), key(b), JSON.stringify([a, b]));
});

test('crossing a quantisation step changes the key', () => {
  const differ = [
    [{ lookX: 0.04 }, { lookX: 0.05 }],
    [{ lookX: -0.04 }, { lookX: -0.05 }],
    [{ sleepy: 0.06 }, { sleepy: 0.07 }],
    [{ yawn: 0 }, { yawn: 0.0625 }],
    [{ happy: 0.5 }, { happy: 0.51 }],
    [{ think: 0.5 }, { think: 0.51 }],
    [{ open: 1 }, { open: 0.99 }],
  ];
  for (const [a, b] of differ) assert.notEqual(key(a), key(b), JSON.stringify([a, b]));
});
