import { test } from 'node:test';
import assert from 'node:assert/strict';
import { once } from 'node:events';
import { XSession, LOOPBACK_BINARY, waitFor } from './lib/xsession.mjs';
import { storageHome } from './lib/pet.mjs';
import { runDoor } from './lib/door.mjs';
import { linesOf } from './lib/child-lines.mjs';

// Well past the pet's own limits, so a pet that only ends by its watcher's
// last resort still passes, and one that cannot be ended fails.
const END_LIMIT_MS = 10000;
const STALL_LINE = 'pemi-pet: the main loop stalls for a test';

const ENDINGS = [
  ['SIGTERM', async (_, pet) => pet.kill('SIGTERM')],
  ['pemi-pet quit', async (xsession) => assert.deepEqual(await runDoor(xsession, ['quit']), { code: 0, stdout: '', stderr: '' })],
];

test('a pet whose main loop is stuck still ends, with status 0, on SIGTERM and on quit', async () => {
  const xsession = await XSession.start({ compositor: false });
  const home = await storageHome();
  try {
    for (const [how, end] of ENDINGS) {
      const pet = xsession.spawn(LOOPBACK_BINARY, [], {
        env: { ...home.env, PEMI_TEST_STALL_SECONDS: '3' },
        stdio: ['ignore', 'ignore', 'pipe'],
      });
      const errors = linesOf(pet.stderr);
      const exited = once(pet, 'exit');
      await waitFor('the main loop to stall', async () => errors.includes(STALL_LINE), { limitMs: 60000 });
      const asked = Date.now();
      await end(xsession, pet);
      let timer;
      const limit = new Promise((_, reject) => {
        timer = setTimeout(() => {
          pet.kill('SIGKILL');
          reject(new Error(`${how}: the pet did not end within ${END_LIMIT_MS} ms`));
        }, END_LIMIT_MS);
      });
      const [code, signal] = await Promise.race([exited, limit]).finally(() => clearTimeout(timer));
      console.log(`${how}: ended ${Date.now() - asked} ms after it was asked`);
      assert.deepEqual({ code, signal }, { code: 0, signal: null }, how);
    }
  } finally {
    await xsession.close();
    await home.remove();
  }
});
