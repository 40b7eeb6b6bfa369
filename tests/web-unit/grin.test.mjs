import { test, mock } from 'node:test';
import assert from 'node:assert/strict';
import { createGrin } from '../../web/src/lib/grin.js';

test('grins end at the earliest pending timer, 900 ms by default', () => {
  mock.timers.enable({ apis: ['setTimeout'] });
  try {
    const scripts = [
      { calls: [[0, undefined]], endsAt: 900 },
      { calls: [[0, 0]], endsAt: 900 },
      { calls: [[0, 1300], [200, undefined]], endsAt: 1100 },
      { calls: [[0, 900], [500, 1300]], endsAt: 900 },
    ];
    for (const { calls, endsAt } of scripts) {
      const face = { happy: 0 };
      const grin = createGrin(face, setTimeout);
      let clock = 0;
      for (const [at, ms] of calls) {
        mock.timers.tick(at - clock);
        clock = at;
        grin(ms);
      }
      mock.timers.tick(endsAt - 1 - clock);
      assert.equal(face.happy, 1, `still grinning before ${endsAt}`);
      mock.timers.tick(1);
      assert.equal(face.happy, 0, `ended at ${endsAt}`);
      mock.timers.tick(2000);
    }
  } finally {
    mock.timers.reset();
  }
});
