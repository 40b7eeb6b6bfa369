import { test } from 'node:test';
import { execFile } from 'node:child_process';
import { mkdir, mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import assert from 'node:assert/strict';
import { LOOPBACK_BINARY, REPO_DIR } from './lib/xsession.mjs';
import { waitFor } from './lib/pet.mjs';
import { withPet } from './lib/pet-on-desktop.mjs';
import { runDoor } from './lib/door.mjs';
import { linesOf } from './lib/child-lines.mjs';

const execFileP = promisify(execFile);
const NOTIFICATION_SERVER = path.join(REPO_DIR, 'tests', 'fixtures', 'notification-server.py');
const SCHEMAS = path.join(REPO_DIR, 'tests', 'fixtures', 'schemas');

// GNOME's notification setting in a settings file of the test's own: GSettings'
// keyfile backend, which the pet reads and watches like dconf, and the one key
// of GNOME's schema, compiled for the test.
async function privateSettings() {
  const root = await mkdtemp(path.join(os.tmpdir(), 'pemi-settings-'));
  const schemas = path.join(root, 'schemas');
  await mkdir(schemas);
  await execFileP('glib-compile-schemas', ['--targetdir', schemas, SCHEMAS]);
  return {
    env: { GSETTINGS_BACKEND: 'keyfile', XDG_CONFIG_HOME: path.join(root, 'config'), GSETTINGS_SCHEMA_DIR: schemas },
    remove: () => rm(root, { recursive: true, force: true }),
  };
}

async function startNotificationServer(xsession) {
  const server = xsession.spawn('/usr/bin/python3', [NOTIFICATION_SERVER], { stdio: ['pipe', 'pipe', 'inherit'] });
  const said = linesOf(server.stdout);
  await waitFor('the notification server', () => said.includes('ready'));
  return {
    async set(word) {
      const answers = said.length;
      server.stdin.write(`${word}\n`);
      await waitFor(`the server to ${word}`, () => said.length > answers);
    },
  };
}

test('"do not disturb" from GNOME\'s setting or the notification server reaches the page; a command still speaks', async () => {
  const settings = await privateSettings();
  try {
    await withPet({
      binary: LOOPBACK_BINARY, compositor: false, env: settings.env, prepare: startNotificationServer,
    }, async ({ xsession, pet, prepared: server }) => {
      const gsettings = (...args) => execFileP('gsettings', args, { env: xsession.env(settings.env) });
      const quiet = () => pet.execute('return window.__PEMI_DEBUG__.S.doNotDisturb');
      const becomes = (value, why) => waitFor(`"do not disturb" ${value} (${why})`, async () => (await quiet()) === value);
      assert.equal(await quiet(), false);

      await gsettings('set', 'org.gnome.desktop.notifications', 'show-banners', 'false');
      await becomes(true, 'banners off');
      const before = await pet.execute("return document.querySelector('#bubble .txt').textContent");
      assert.equal((await runDoor(xsession, ['remind'])).code, 0);
      await waitFor('a line asked for', async () =>
        (await pet.execute("return document.querySelector('#bubble .txt').textContent")) !== before);
      await gsettings('set', 'org.gnome.desktop.notifications', 'show-banners', 'true');
      await becomes(false, 'banners on');

      await server.set('inhibit');
      await becomes(true, 'the server inhibited');
      await server.set('allow');
      await becomes(false, 'the server allows');
    });
  } finally {
    await settings.remove();
  }
});
