import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { FED_METRICS } from '../../web/src/lib/brief-lines.js';
import { GESTURE_NAMES } from '../../web/src/lib/gesture-rules.js';

// The command door checks what it hands the page against its own copies of
// these names (desktop/src/main/door_values.hpp).
const DOOR_VALUES = readFileSync(
  fileURLToPath(import.meta.resolve('../../desktop/src/main/door_values.hpp')),
  'utf8',
);

function nativeTable(name) {
  const table = DOOR_VALUES.match(new RegExp(`\\b${name}\\[\\]\\s*=\\s*\\{([^}]*)\\}`));
  assert.ok(table, `${name} in door_values.hpp`);
  return [...table[1].matchAll(/"([^"]*)"/g)].map((match) => match[1]);
}

test('the door passes on exactly the wearable metrics the page keeps, in its order', () => {
  assert.deepEqual(nativeTable('FEED_METRICS'), FED_METRICS);
});

test('the door accepts exactly the gestures the page reacts to', () => {
  assert.deepEqual(nativeTable('GESTURES'), GESTURE_NAMES);
});
