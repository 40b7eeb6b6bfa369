import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gestureReaction } from '../../web/src/lib/gesture-rules.js';

test('gestures: wave says hi, thumbs-up celebrates, peace pauses; nothing else reacts', () => {
  assert.equal(gestureReaction('wave'), 'sayHi');
  assert.equal(gestureReaction('thumbsup'), 'celebrate');
  assert.equal(gestureReaction('peace'), 'pause');
  for (const other of ['Wave', 'fist', '', undefined, 'constructor', '__proto__', 'toString']) {
    assert.equal(gestureReaction(other), null, String(other));
  }
});
