import { test } from 'node:test';
import assert from 'node:assert/strict';
import { once } from 'node:events';
import { XSession, PET_BINARY, waitFor } from './lib/xsession.mjs';
import { storageHome } from './lib/pet.mjs';
import { runDoor } from './lib/door.mjs';

const door = (xsession, args) => runDoor(xsession, args, { binary: PET_BINARY });

// Each way of ending the pet, right after a value was stored: the next start
// finds the value, and the pet ended with status 0, not by a signal.
const ENDINGS = [
  ['pemi-pet quit', async (xsession) => assert.deepEqual(await door(xsession, ['quit']), { code: 0, stdout: '', stderr: '' })],
  ['SIGTERM', async (_, pet) => pet.kill('SIGTERM')],
  ['SIGINT', async (_, pet) => pet.kill('SIGINT')],
];

test('quit, SIGTERM and SIGINT end the pet with status 0, and the value it stored last survives', async () => {
  const xsession = await XSession.start({ compositor: false });
  const home = await storageHome();
  try {
    let stored = null;
    for (const [index, [how, end]] of ENDINGS.entries()) {
      const pet = xsession.spawn(PET_BINARY, [], { env: home.env });
      const exited = once(pet, 'exit');
      // A request waits until the page has loaded.
      const look = await waitFor('the pet to answer', async () => {
        const answer = await door(xsession, ['look']);
        return answer.code === 0 && JSON.parse(answer.stdout);
      });
      if (stored !== null) assert.equal(look.recovery, stored, `the value stored before ${ENDINGS[index - 1][0]}`);
      stored = 20 + index * 17;
      assert.equal((await door(xsession, ['feed', '--recovery', String(stored)])).code, 0);
      await end(xsession, pet);
      const [code, signal] = await exited;
      assert.deepEqual({ code, signal }, { code: 0, signal: null }, how);
    }
    const pet = xsession.spawn(PET_BINARY, [], { env: home.env });
    const look = await waitFor('the pet to answer', async () => {
      const answer = await door(xsession, ['look']);
      return answer.code === 0 && JSON.parse(answer.stdout);
    });
    assert.equal(look.recovery, stored, 'the value stored before SIGINT');
    await door(xsession, ['quit']);
    await once(pet, 'exit');
  } finally {
    await xsession.close();
    await home.remove();
  }
});

test('quit with no pet running says so and fails', async () => {
  const xsession = await XSession.start({ compositor: false });
  try {
    assert.deepEqual(await door(xsession, ['quit']), {
      code: 1, stdout: '', stderr: 'pemi-pet: Pemi is not running on this desktop session\n',
    });
  } finally {
    await xsession.close();
  }
});

test('SIGHUP ends the pet with status 0, unless it was started under nohup', async () => {
  const xsession = await XSession.start({ compositor: false });
  const home = await storageHome();
  const answers = () => waitFor('the pet to answer', async () => (await door(xsession, ['look'])).code === 0);
  try {
    const pet = xsession.spawn(PET_BINARY, [], { env: home.env });
    const ended = once(pet, 'exit');
    await answers();
    pet.kill('SIGHUP');
    const [code, signal] = await ended;
    assert.deepEqual({ code, signal }, { code: 0, signal: null });

    // nohup starts it with SIGHUP ignored: the closing terminal is no reason to go.
    const kept = xsession.spawn('nohup', [PET_BINARY], { env: home.env });
    const keptEnded = once(kept, 'exit');
    await answers();
    kept.kill('SIGHUP');
    // The signal is on its way to the main loop before this request is.
    assert.equal((await door(xsession, ['look'])).code, 0, 'still answers after SIGHUP');
    assert.equal(kept.exitCode, null);
    assert.equal((await door(xsession, ['quit'])).code, 0);
    const [keptCode, keptSignal] = await keptEnded;
    assert.deepEqual({ code: keptCode, signal: keptSignal }, { code: 0, signal: null });
  } finally {
    await xsession.close();
    await home.remove();
  }
});
