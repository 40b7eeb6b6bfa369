// The running pet reads the wearables the user connected: the sign-in from a
// real GNOME Keyring on the test's own bus, the services as loopback
// stand-ins, the brief as the loopback build's stand-in. The loopback build
// counts the polling schedule's minutes in tenths of a second here, so half
// an hour passes in three seconds.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdir, mkdtemp, rm, stat } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { LOOPBACK_BINARY, XSession, sleep, waitFor } from './lib/xsession.mjs';
import { runDoor, startLoopbackBriefService } from './lib/door.mjs';
import { linesOf } from './lib/child-lines.mjs';
import { whoopRecovery } from './lib/whoop-standin.mjs';
import { filesHolding, prepareWearables } from './lib/wearables.mjs';
import { closePet, openPet, recordSaid } from './lib/pet.mjs';
import { synthLine } from '../../web/src/lib/lines.js';
import { nightOfSleep, writeGadgetbridgeDb } from './lib/gadgetbridge-db.mjs';

const POLL_MINUTE_SECONDS = 0.1;
const minutes = (n) => n * POLL_MINUTE_SECONDS * 1000;
// What the page starts at before anything fed it.
const DEFAULT_RECOVERY = 78;

// A desktop with a keyring, the services' stand-in, a browser that clicks
// "allow", the brief's stand-in, and private folders for the pet.
async function setUp() {
  const parts = { xsession: await XSession.start({ compositor: false }) };
  try {
    parts.root = await mkdtemp(path.join(os.tmpdir(), 'pemi-wearables-'));
    const folders = Object.fromEntries(['CONFIG', 'STATE', 'DATA', 'CACHE']
      .map((name) => [`XDG_${name}_HOME`, path.join(parts.root, name.toLowerCase())]));
    parts.wearables = await prepareWearables(parts.xsession, { home: { env: folders } });
    parts.standIn = parts.wearables.standIn;
    parts.brief = await startLoopbackBriefService();
    parts.env = { ...parts.wearables.env, PEMI_TEST_POLL_MINUTE_SECONDS: String(POLL_MINUTE_SECONDS) };
    return parts;
  } catch (error) {
    await tearDown(parts);
    throw error;
  }
}

async function tearDown({ xsession, root, wearables, brief }) {
  await brief?.close();
  await xsession.close();
  await wearables?.close();
  if (root) await rm(root, { recursive: true, force: true, maxRetries: 5 });
}

// The pet, with its standard error kept line by line.
async function startPet(parts) {
  const pet = parts.xsession.spawn(LOOPBACK_BINARY, [], { env: parts.env, stdio: ['ignore', 'ignore', 'pipe'] });
  const errors = linesOf(pet.stderr);
  await waitFor('the pet to answer', async () => (await door(parts, ['look'])).code === 0, { limitMs: 60000 });
  return { pet, errors };
}

const door = (parts, args, options = {}) => runDoor(parts.xsession, args, { env: parts.env, ...options });

async function look(parts) {
  const answer = await door(parts, ['look']);
  assert.equal(answer.code, 0, answer.stderr);
  return JSON.parse(answer.stdout);
}

async function connectionLines(parts) {
  const answer = await door(parts, ['connections']);
  assert.equal(answer.code, 0, answer.stderr);
  return answer.stdout;
}

const briefsFor = (parts, wearable) => parts.brief.requests.filter((r) => r.body.wearable === wearable);

const processList = async () => (await promisify(execFile)('ps', ['-eo', 'args', '-ww'])).stdout;

test('Oura: the score reaches the mood, its read and the brief, a restart restores it, an expired token is refreshed and a revoked one signs out once', async () => {
  const parts = await setUp();
  try {
    const { standIn } = parts;
    // Tokens that are about to expire whenever the pet looks at them.
    standIn.oura.expiresIn = 5;
    // Connected while the pet runs, which hears of it and reads at once.
    const session = await openPet(parts.xsession, { binary: LOOPBACK_BINARY, env: parts.env });
    await recordSaid(session);
    const connected = await parts.wearables.connect('oura');
    assert.equal(connected.code, 0, connected.stderr);

    const fed = await waitFor('the score to reach the pet', async () => {
      const now = await look(parts);
      return now.recovery === 82 && now;
    }, { limitMs: 30000 });
    // The new score speaks its one-line read, as a fed record does.
    await waitFor('the read of the score', () => session.execute('return window.__said.includes(arguments[0])', [synthLine(82)]));
    assert.equal(fed.connections.length, 1);
    assert.deepEqual([fed.connections[0].name, fed.connections[0].state], ['oura', 'connected']);
    assert.match(fed.connections[0].lastSuccess, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d$/);
    assert.match(await connectionLines(parts), /^oura: connected \(last success at \d{4}-\d\d-\d\d \d\d:\d\d\)\n$/);
    const brief = await waitFor('a brief asked with Oura', () => briefsFor(parts, 'oura').at(-1));
    assert.equal(brief.body.metrics.recovery, 82);

    // The first poll refreshed the token before reading, and read with the new one.
    const oura = standIn.requests.filter((r) => r.service === 'oura' && r.path !== '/oauth/authorize');
    assert.deepEqual(oura.slice(0, 3).map((r) => r.grant ?? r.path), [
      'authorization_code', 'refresh_token', '/v2/usercollection/daily_readiness',
    ]);
    assert.equal(oura[2].authorization, `Bearer ${standIn.oura.issued[1].access_token}`);
    assert.equal(oura[2].status, 200);

    // A restart while the service fails: the last reading comes back from the
    // pet's state (the brief is asked for Oura again, before any new reading),
    // and the connection says it is offline since its last success.
    await closePet(parts.xsession, session);
    const briefsBefore = parts.brief.requests.length;
    for (let i = 0; i < 3; i += 1) standIn.queue('oura', 'token', { status: 500, body: { error: 'server_error' } });
    const { errors } = await startPet(parts);
    await waitFor('the restored reading in a brief', () => parts.brief.requests.slice(briefsBefore).some((r) => r.body.wearable === 'oura'));
    await waitFor('the pet to say it is offline', async () => /^oura: offline \(last success at /.test(await connectionLines(parts)));
    assert.equal((await look(parts)).recovery, 82);

    // The user revokes Pemi's access: one refusal of the refresh signs out,
    // said once, and nothing is asked after, whatever time passes.
    standIn.revoke('oura');
    await waitFor('the pet to sign out', async () => /^oura: signed out/.test(await connectionLines(parts)), { limitMs: 30000 });
    const asked = standIn.requests.length;
    await sleep(minutes(120));
    assert.equal(standIn.requests.length, asked, 'no request after signing out');
    assert.equal(errors.filter((line) => /Oura signed Pemi out/.test(line)).length, 1, errors.join('\n'));
    assert.equal((await look(parts)).connections[0].state, 'signed out');

    // No secret anywhere but in the keyring: files, command lines, standard error.
    const secrets = standIn.secrets('oura');
    for (const dir of [parts.root, parts.wearables.root]) assert.deepEqual(await filesHolding(dir, secrets), []);
    const processes = await processList();
    for (const secret of secrets) {
      assert.ok(!processes.includes(secret), 'no secret in ps');
      assert.ok(!errors.join('\n').includes(secret), 'no secret on standard error');
    }
  } finally {
    await tearDown(parts);
  }
});

test('Oura: a disconnect while a refresh is answered leaves no sign-in in the keyring', async () => {
  const parts = await setUp();
  try {
    const { standIn } = parts;
    // Every poll refreshes first, and each refresh is answered late.
    standIn.oura.expiresIn = 5;
    standIn.oura.refreshDelayMs = 5000;
    await startPet(parts);
    const connected = await parts.wearables.connect('oura');
    assert.equal(connected.code, 0, connected.stderr);
    const refresh = await waitFor('a refresh under way', () => standIn.requestsTo('oura', 'token')
      .find((r) => r.form.grant_type === 'refresh_token'), { limitMs: 30000 });

    const gone = await door(parts, ['disconnect', 'oura']);
    assert.equal(gone.code, 0, gone.stderr);
    assert.match(gone.stdout, /Its sign-in is removed from the Secret Service/);
    assert.equal(refresh.status, undefined, 'disconnected before the refresh was answered');
    await waitFor('the refresh to be answered', () => refresh.status !== undefined, { limitMs: 10000 });
    // Time for a store the answer might have led to.
    await sleep(1000);
    assert.deepEqual(await parts.wearables.keyring.items(), []);
    assert.match(await connectionLines(parts), /^No wearable is connected/);
  } finally {
    await tearDown(parts);
  }
});

test('WHOOP: a pending score feeds no recovery, the scored one does', async () => {
  const parts = await setUp();
  try {
    const { standIn } = parts;
    const whoop = standIn.whoop;
    const connected = await parts.wearables.connect('whoop');
    assert.equal(connected.code, 0, connected.stderr);

    await startPet(parts);
    await waitFor('the pending score to be read', () => standIn.requestsTo('whoop', /\/recovery$/).length > 0, { limitMs: 30000 });
    await waitFor('the pet to wait for the score', async () => /^whoop: waiting for today's score/.test(await connectionLines(parts)));
    await waitFor('a brief asked with WHOOP', () => briefsFor(parts, 'whoop').length > 0);
    assert.equal((await look(parts)).recovery, DEFAULT_RECOVERY, 'no recovery from a pending score');

    whoop.recovery = whoopRecovery(whoop.cycle.id, 'SCORED', 44);
    await waitFor('the scored recovery', async () => (await look(parts)).recovery === 44, { limitMs: minutes(30) + 20000 });
    assert.match(await connectionLines(parts), /^whoop: connected/);
    const brief = await waitFor('a brief with the metrics', () => briefsFor(parts, 'whoop').find((r) => r.body.metrics.recovery === 44));
    assert.equal(brief.body.metrics.hrv, 31.8);
    assert.equal(brief.body.metrics.rhr, 64);
  } finally {
    await tearDown(parts);
  }
});

test('Gadgetbridge: sleep, heart-rate variability and resting heart rate are fed, never a recovery, a new export is read, and nothing is kept once disconnected', async () => {
  const parts = await setUp();
  try {
    const file = path.join(parts.root, 'sync', 'Gadgetbridge');
    await mkdir(path.dirname(file), { recursive: true });
    const wake = Date.now() - 60 * 60 * 1000;
    await writeGadgetbridgeDb(file, { hrv: [{ at: wake, value: 47 }], rhr: [{ at: wake, value: 53 }], stages: nightOfSleep(wake, 7.5) });
    const connected = await door(parts, ['connect', 'gadgetbridge', file]);
    assert.equal(connected.code, 0, connected.stderr);

    await startPet(parts);
    const brief = await waitFor('a brief with the metrics', () => briefsFor(parts, 'gadgetbridge').find((r) => r.body.metrics.hrv === 47));
    assert.deepEqual([brief.body.metrics.sleep, brief.body.metrics.rhr], [7.5, 53]);
    assert.match(await connectionLines(parts), /^gadgetbridge: connected/);
    assert.equal((await look(parts)).recovery, DEFAULT_RECOVERY, 'no recovery from Gadgetbridge');

    await writeGadgetbridgeDb(file, { hrv: [{ at: wake, value: 52 }], rhr: [{ at: wake, value: 51 }], stages: nightOfSleep(wake, 6) });
    const again = await waitFor('the new export in a brief', () => briefsFor(parts, 'gadgetbridge').find((r) => r.body.metrics.hrv === 52));
    assert.deepEqual([again.body.metrics.sleep, again.body.metrics.rhr], [6, 51]);
    assert.equal((await look(parts)).recovery, DEFAULT_RECOVERY);

    // Disconnected, nothing of it is kept for the next start.
    const state = path.join(parts.root, 'state', 'pemi-pet', 'wearables.json');
    await stat(state);
    const gone = await door(parts, ['disconnect', 'gadgetbridge']);
    assert.equal(gone.code, 0, gone.stderr);
    await waitFor('the connection to go', async () => /^No wearable is connected/.test(await connectionLines(parts)));
    await assert.rejects(stat(state), { code: 'ENOENT' });
  } finally {
    await tearDown(parts);
  }
});
