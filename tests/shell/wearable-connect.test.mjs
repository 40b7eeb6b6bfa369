// `pemi-pet connect` in its own process: the sign-in through a browser
// stand-in that clicks "allow", the services' stand-in on a loopback origin,
// and a real GNOME Keyring on the test's own session bus. The secrets end up
// in the keyring alone: never in a file, a command line or the command's
// output.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { once } from 'node:events';
import { mkdir, readFile, rm, stat, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { LOOPBACK_BINARY, XSession, waitFor } from './lib/xsession.mjs';
import { runDoor } from './lib/door.mjs';
import { prepareWearables, filesHolding } from './lib/wearables.mjs';
import { OURA_REDIRECT } from './lib/oura-standin.mjs';

const NO_SECRET_SERVICE = 'no Secret Service (such as GNOME Keyring or KWallet) is running on this session; Pemi keeps sign-ins only there';
const DOOR_LIMIT_MS = 60000;
// Debian's Python (one earlier on the PATH may lack its pty module's companions).
const PYTHON = '/usr/bin/python3';
const ON_TERMINAL = path.join(path.dirname(fileURLToPath(import.meta.url)), 'lib', 'on-terminal.py');

// An X session (for its bus) with everything a sign-in needs; `keyring`
// false leaves the bus without a Secret Service.
async function setUp(options = {}) {
  const xsession = await XSession.start({ compositor: false });
  try {
    const wearables = await prepareWearables(xsession, options);
    return { xsession, ...wearables };
  } catch (error) {
    await xsession.close();
    throw error;
  }
}

async function tearDown(parts) {
  await parts.close();
  await parts.xsession.close();
}

// What must never be seen: the client secret and every token given out.
async function assertNoSecretLeft(parts, secrets, outputs) {
  assert.ok(secrets.length > 0);
  for (const dir of [parts.root, parts.browser.dir, parts.keyring?.root].filter(Boolean)) {
    assert.deepEqual(await filesHolding(dir, secrets), [], `no secret in a file under ${dir}`);
  }
  // Read while the browser signed in and while the token was asked for.
  const snapshots = [...await parts.browser.visits(), ...parts.standIn.requests.filter((r) => r.commandLines)].map((r) => r.commandLines);
  assert.ok(snapshots.filter((lines) => / connect (oura|whoop)\n/.test(lines)).length >= 2, 'the command lines were read while connect ran');
  for (const lines of snapshots) {
    for (const secret of secrets) assert.ok(!lines.includes(secret), 'no secret on a command line while signing in');
  }
  for (const text of outputs) {
    for (const secret of secrets) assert.ok(!text.includes(secret), `no secret in the output: ${text}`);
  }
}

const credentials = (service) => `${service.clientId}\n${service.clientSecret}\n`;

test('connecting Oura signs in through the browser, keeps one item in the keyring and remembers no secret', async () => {
  const parts = await setUp();
  try {
    const { standIn, browser, keyring } = parts;
    const answer = await parts.connect('oura');
    assert.equal(answer.code, 0, answer.stderr);
    assert.match(answer.stdout, /^Connected to Oura\. Pemi reads your readiness from now on\.\n$/);

    // The browser was sent to the authorization address with the state and a
    // PKCE challenge, and came back to the loopback catch, which told it so.
    const [visit] = await browser.visits();
    assert.equal(visit.signIn.status, 302);
    assert.deepEqual(visit.page, { status: 200, body: 'Pemi is connected. You can close this tab.\n' });
    assert.deepEqual(visit.strays, {
      'a wrong state': 404, 'an injected refusal': 404, 'an icon': 404, 'a POST': 404, 'the state twice': 404,
    }, 'every other request on the catch is turned away and does not end the wait');
    const [authorize] = standIn.requestsTo('oura', 'authorize');
    assert.equal(authorize.query.redirect_uri, OURA_REDIRECT);
    assert.equal(authorize.query.code_challenge_method, 'S256');
    assert.match(authorize.query.state, /^[A-Za-z0-9_-]{43}$/);
    const [exchange] = standIn.requestsTo('oura', 'token');
    assert.deepEqual([exchange.grant, exchange.status], ['authorization_code', 200]);
    assert.equal(exchange.contentType, 'application/x-www-form-urlencoded');

    // One item, found by Pemi's attributes, holding what the service gave.
    const items = await keyring.items();
    assert.equal(items.length, 1, JSON.stringify(items.map((i) => i.label)));
    const [item] = items;
    assert.equal(item.label, 'Pemi: Oura sign-in');
    assert.equal(item.attributes.application, 'pemi-pet');
    assert.equal(item.attributes.wearable, 'oura');
    const kept = JSON.parse(item.secret);
    const [issued] = standIn.oura.issued;
    assert.equal(kept.client_id, standIn.oura.clientId);
    assert.equal(kept.client_secret, standIn.oura.clientSecret);
    assert.equal(kept.access_token, issued.access_token);
    assert.equal(kept.refresh_token, issued.refresh_token);
    assert.ok(Math.abs(kept.expires_at - (Date.now() / 1000 + standIn.oura.expiresIn)) < 600, `expires_at ${kept.expires_at}`);

    // The remembered connection: private, and only the service's name.
    assert.deepEqual(JSON.parse(await readFile(parts.connections, 'utf8')), { connections: [{ wearable: 'oura' }] });
    assert.equal((await stat(parts.connections)).mode & 0o777, 0o600);

    await assertNoSecretLeft(parts, standIn.secrets('oura'), [answer.stdout, answer.stderr]);

    // Signing in again replaces the item instead of adding one.
    const again = await parts.connect('oura');
    assert.equal(again.code, 0, again.stderr);
    const replaced = await keyring.items();
    assert.equal(replaced.length, 1);
    assert.equal(JSON.parse(replaced[0].secret).access_token, standIn.oura.issued.at(-1).access_token);

    // Disconnecting forgets both.
    const gone = await runDoor(parts.xsession, ['disconnect', 'oura'], { env: parts.env });
    assert.equal(gone.code, 0, gone.stderr);
    assert.deepEqual(await keyring.items(), []);
    assert.deepEqual(JSON.parse(await readFile(parts.connections, 'utf8')), { connections: [] });
  } finally {
    await tearDown(parts);
  }
});

test('on a terminal, connect asks for the client id and takes the client secret without echo, also after a stop and continue', async () => {
  const parts = await setUp();
  try {
    const { standIn, keyring } = parts;
    const secret = standIn.oura.clientSecret;
    const half = Math.floor(secret.length / 2);
    // Ctrl+Z halfway through the secret, then `fg`.
    const pieces = [secret.slice(0, half), secret.slice(half)];
    const dialogue = [['Oura client id: ', standIn.oura.clientId], ['Oura client secret (not shown): ', pieces]];
    const { transcript, status } = await new Promise((resolve, reject) => {
      const child = execFile(PYTHON, [ON_TERMINAL, String(DOOR_LIMIT_MS / 1000), LOOPBACK_BINARY, 'connect', 'oura'], {
        env: parts.xsession.env(parts.env), timeout: DOOR_LIMIT_MS + 10000,
      }, (error, stdout, stderr) => (error ? reject(new Error(stderr || error.message)) : resolve(JSON.parse(stdout))));
      child.stdin.end(JSON.stringify(dialogue));
    });
    assert.equal(status, 0, transcript);
    assert.ok(transcript.includes(`Oura client id: ${standIn.oura.clientId}`), transcript);
    assert.ok(transcript.includes('Oura client secret (not shown): '), transcript);
    assert.ok(!transcript.includes(standIn.oura.clientSecret), `the secret was echoed: ${transcript}`);
    assert.ok(!transcript.includes(pieces[1]), `the secret was echoed after the stop: ${transcript}`);
    assert.match(transcript, /Connected to Oura\./);
    const [item] = await keyring.items();
    assert.equal(JSON.parse(item.secret).client_secret, standIn.oura.clientSecret);
  } finally {
    await tearDown(parts);
  }
});

test('without a Secret Service, connect refuses before it asks anything, and nothing is kept', async () => {
  const parts = await setUp({ keyring: false });
  try {
    for (const service of ['oura', 'whoop']) {
      const answer = await runDoor(parts.xsession, ['connect', service], { input: credentials(parts.standIn[service]), env: parts.env });
      assert.equal(answer.code, 1, service);
      assert.equal(answer.stdout, '');
      assert.ok(answer.stderr.includes(NO_SECRET_SERVICE), answer.stderr);
      assert.ok(!answer.stderr.includes(parts.standIn[service].clientSecret));
    }
    assert.deepEqual(parts.standIn.requests, [], 'no service was asked');
    assert.deepEqual(await parts.browser.visits(), [], 'no browser was opened');
    await assert.rejects(stat(parts.connections), { code: 'ENOENT' });
  } finally {
    await tearDown(parts);
  }
});

test('connecting WHOOP takes the pasted address only with this sign-in\'s state', async () => {
  const parts = await setUp();
  try {
    const { standIn, browser, keyring } = parts;
    const whoop = standIn.whoop;
    // The paste of an address from another sign-in (or a forged one) is refused.
    const forged = 'https://127.0.0.1/pemi-pet/whoop?code=whoop-code-forged&state=not-this-sign-in';
    const refused = await parts.run(['connect', 'whoop'], [whoop.clientId, whoop.clientSecret, forged]);
    assert.equal(refused.code, 1, refused.stderr);
    assert.match(refused.stderr, /state|sign-in/);
    assert.deepEqual(standIn.requestsTo('whoop', 'token'), [], 'no code was exchanged');
    assert.deepEqual(await keyring.items(), []);
    await assert.rejects(stat(parts.connections), { code: 'ENOENT' });
    // The browser of that attempt is done before the next one opens.
    await waitFor('the first visit to end', async () => (await browser.visits()).length === 1);
    await rm(path.join(browser.dir, 'landed'), { force: true });

    // The address the browser really landed on goes through.
    const answer = await parts.connect('whoop');
    assert.equal(answer.code, 0, answer.stderr);
    assert.match(answer.stdout, /^Connected to WHOOP\./);
    const [, authorize] = standIn.requestsTo('whoop', 'authorize');
    assert.equal(authorize.query.scope, 'read:recovery read:cycles offline');
    assert.equal(authorize.query.code_challenge, undefined, 'WHOOP takes no PKCE');
    const items = await keyring.items();
    assert.deepEqual(items.map((i) => [i.label, i.attributes.wearable]), [['Pemi: WHOOP sign-in', 'whoop']]);
    assert.equal(JSON.parse(items[0].secret).refresh_token, whoop.issued.at(-1).refresh_token);
    assert.deepEqual(JSON.parse(await readFile(parts.connections, 'utf8')), { connections: [{ wearable: 'whoop' }] });
    await assertNoSecretLeft(parts, standIn.secrets('whoop'), [refused.stdout, refused.stderr, answer.stdout, answer.stderr]);
  } finally {
    await tearDown(parts);
  }
});

test('a token endpoint that fails ends connect with a line naming only its host, and keeps nothing', async () => {
  const parts = await setUp();
  try {
    const { standIn, browser, keyring } = parts;
    const MARKER = 'marker-in-the-answer-9d2b';
    const large = JSON.stringify({ access_token: MARKER, padding: 'x'.repeat(300 * 1024) });
    const cases = [
      { answer: { status: 400, body: { error: 'invalid_grant', error_description: MARKER } }, says: /refused the sign-in \(HTTP 400, invalid_grant\)/ },
      { answer: { status: 500, body: `<html>${MARKER}</html>` }, says: /refused the sign-in \(HTTP 500\)/ },
      // A redirect is not followed: a token endpoint has no business sending one.
      { answer: { status: 302, headers: { Location: `${standIn.origin}/elsewhere` } }, says: /refused the sign-in \(HTTP 302\)/ },
      { answer: { status: 200, body: large }, says: /its answer is larger than 256 KiB/ },
      { answer: { status: 200, body: large, chunked: true }, says: /its answer is larger than 256 KiB/ },
      { answer: { status: 200, body: JSON.stringify({ access_token: MARKER, expires_in: 3600 }), cutAt: 20 }, says: /its answer broke off/ },
      { answer: { status: 200, body: `not json ${MARKER}` }, says: /./ },
    ];
    for (const c of cases) {
      standIn.queue('oura', 'token', c.answer);
      const answer = await runDoor(parts.xsession, ['connect', 'oura'], { input: credentials(standIn.oura), env: parts.env });
      const label = `${c.answer.status} ${c.says}`;
      assert.equal(answer.code, 1, label);
      assert.match(answer.stderr, /Oura's sign-in service \(127\.0\.0\.1\)/, label);
      assert.match(answer.stderr, c.says, label);
      assert.ok(!answer.stderr.includes(MARKER), `nothing of the answer is shown: ${answer.stderr}`);
      assert.ok(!answer.stderr.includes(standIn.oura.clientSecret), label);
      assert.equal(answer.stdout, '', label);
    }
    assert.equal(standIn.requests.filter((r) => r.path === '/elsewhere').length, 0);
    for (const visit of await browser.visits()) assert.match(visit.page.body, /Pemi could not connect/);
    assert.deepEqual(await keyring.items(), []);
    await assert.rejects(stat(parts.connections), { code: 'ENOENT' });
  } finally {
    await tearDown(parts);
  }
});

test('a sign-in the user denies, or one whose browser never opens, keeps nothing and says what to do', async () => {
  const parts = await setUp({ browser: 'fail' });
  try {
    const { standIn, browser, keyring } = parts;
    // xdg-open fails: the address is shown for the user to open by hand, and
    // here the test opens it, as a user who denies access.
    standIn.oura.consent = 'deny';
    const child = runDoor(parts.xsession, ['connect', 'oura'], { input: credentials(standIn.oura), env: parts.env });
    const [visit] = await waitFor('xdg-open to be tried', () => browser.visits().then((v) => v.length && v));
    const signIn = await fetch(visit.argv[0], { redirect: 'manual' });
    const back = await fetch(signIn.headers.get('location'));
    assert.equal(back.status, 200);
    const answer = await child;
    assert.equal(answer.code, 1);
    assert.ok(answer.stderr.includes(visit.argv[0]), 'the address is shown for the user to open');
    assert.match(answer.stderr, /access_denied/);
    assert.match(await back.text(), /Pemi could not connect/);
    assert.deepEqual(await keyring.items(), []);
    await assert.rejects(stat(parts.connections), { code: 'ENOENT' });
  } finally {
    await tearDown(parts);
  }
});

test('connecting Gadgetbridge remembers its export\'s absolute path and asks for no secret', async () => {
  const parts = await setUp({ keyring: false });
  try {
    const folder = path.join(parts.root, 'sync');
    await mkdir(folder);
    const database = path.join(folder, 'Gadgetbridge');
    await writeFile(database, Buffer.concat([Buffer.from('SQLite format 3\0'), Buffer.alloc(84)]));
    const notDatabase = path.join(folder, 'notes.txt');
    await writeFile(notDatabase, 'shopping list\n');

    const cases = [
      { path: path.join(folder, 'missing'), code: 1, stderr: /does not exist/ },
      { path: folder, code: 1, stderr: /is not a file/ },
      { path: notDatabase, code: 1, stderr: /not an SQLite database/ },
    ];
    for (const c of cases) {
      const answer = await runDoor(parts.xsession, ['connect', 'gadgetbridge', c.path], { env: parts.env });
      assert.equal(answer.code, c.code, c.path);
      assert.match(answer.stderr, c.stderr, c.path);
    }
    await assert.rejects(stat(parts.connections), { code: 'ENOENT' });

    // A path relative to where the command runs is remembered absolute.
    const child = spawn(LOOPBACK_BINARY, ['connect', 'gadgetbridge', 'sync/../sync/Gadgetbridge'], {
      cwd: parts.root, env: parts.xsession.env(parts.env), stdio: ['ignore', 'pipe', 'pipe'],
    });
    let stdout = '';
    child.stdout.setEncoding('utf8').on('data', (text) => (stdout += text));
    const [code] = await once(child, 'exit');
    assert.equal(code, 0);
    assert.ok(stdout.includes(database), stdout);
    assert.deepEqual(JSON.parse(await readFile(parts.connections, 'utf8')), { connections: [{ wearable: 'gadgetbridge', path: database }] });
    assert.equal((await stat(parts.connections)).mode & 0o777, 0o600);

    const gone = await runDoor(parts.xsession, ['disconnect', 'gadgetbridge'], { env: parts.env });
    assert.equal(gone.code, 0, gone.stderr);
    assert.deepEqual(JSON.parse(await readFile(parts.connections, 'utf8')), { connections: [] });
  } finally {
    await tearDown(parts);
  }
});
