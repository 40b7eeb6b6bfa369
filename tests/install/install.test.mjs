// Installing Pemi as a user or a distribution would: `cmake --install` into a
// prefix, the autostart entry, and the Debian package.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { once } from 'node:events';
import { mkdtemp, rm, readdir, writeFile, access } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { XSession, PET_BINARY, REPO_DIR, waitFor } from '../shell/lib/xsession.mjs';
import { runDoor } from '../shell/lib/door.mjs';

const execFileP = promisify(execFile);
const BUILD_DIR = path.dirname(PET_BINARY);
const BUNDLE_ID = 'example.talvek.pemi-pet';

const INSTALLED = [
  'bin/pemi-pet',
  `share/applications/${BUNDLE_ID}.desktop`,
  `share/metainfo/${BUNDLE_ID}.metainfo.xml`,
  'share/man/man1/pemi-pet.1.gz',
  `share/icons/hicolor/scalable/apps/${BUNDLE_ID}.svg`,
  ...[16, 24, 32, 48, 64, 128, 256, 512].map((s) => `share/icons/hicolor/${s}x${s}/apps/${BUNDLE_ID}.png`),
  'libexec/pemi-pet/pemi-pet-eds.so',
];

async function tempDir(name) {
  return mkdtemp(path.join(os.tmpdir(), `pemi-${name}-`));
}

const validDesktopEntry = (file) => execFileP('desktop-file-validate', [file]);

test('cmake --install puts every file under the prefix, valid, and the installed binary starts', async () => {
  const prefix = await tempDir('prefix');
  const xsession = await XSession.start({ compositor: true });
  try {
    await execFileP('cmake', ['--install', BUILD_DIR, '--prefix', prefix]);
    for (const file of INSTALLED) await access(path.join(prefix, file));
    await validDesktopEntry(path.join(prefix, INSTALLED[1]));
    await execFileP('appstreamcli', ['validate', '--no-net', path.join(prefix, INSTALLED[2])]);
    const { stdout: man } = await execFileP('man', ['-l', path.join(prefix, INSTALLED[3])], { env: { ...process.env, MANWIDTH: '80' } });
    assert.match(man, /quit/);

    const binary = path.join(prefix, 'bin/pemi-pet');
    const pet = xsession.spawn(binary, [], { env: await xsession.privateHomes() });
    const exited = once(pet, 'exit');
    await waitFor('the installed pet to answer', async () => (await runDoor(xsession, ['look'], { binary })).code === 0);
    assert.equal((await xsession.windowsNamed('Pemi')).length, 1);
    assert.equal((await runDoor(xsession, ['quit'], { binary })).code, 0);
    assert.deepEqual(await exited, [0, null]);
  } finally {
    await xsession.close();
    await rm(prefix, { recursive: true, force: true });
  }
});

test('--autostart on writes the session autostart entry and off removes it, touching nothing else', async () => {
  const config = await tempDir('config');
  const autostart = path.join(config, 'autostart');
  const entry = path.join(autostart, `${BUNDLE_ID}.desktop`);
  const env = { ...process.env, XDG_CONFIG_HOME: config };
  const pemi = (...args) => execFileP(PET_BINARY, args, { env });
  try {
    await pemi('--autostart', 'on');
    assert.deepEqual(await readdir(config), ['autostart']);
    assert.deepEqual(await readdir(autostart), [`${BUNDLE_ID}.desktop`]);
    await validDesktopEntry(entry);

    await writeFile(path.join(autostart, 'other.desktop'), '[Desktop Entry]\nType=Application\nName=Other\nExec=other\n');
    await pemi('--autostart', 'off');
    assert.deepEqual(await readdir(autostart), ['other.desktop']);
    await pemi('--autostart', 'off'); // already off
    await assert.rejects(pemi('--autostart', 'maybe'), (error) => error.code === 2);
  } finally {
    await rm(config, { recursive: true, force: true });
  }
});

test('the Debian package holds the files and its dependencies come from the shared libraries', async () => {
  const { stdout: built } = await execFileP(path.join(REPO_DIR, 'scripts/package.sh'), [], {
    env: { ...process.env, PEMI_BUILD_DIR: path.relative(REPO_DIR, BUILD_DIR) },
  });
  const deb = built.trim().split('\n').at(-1);
  const { stdout: info } = await execFileP('dpkg-deb', ['--info', deb]);
  assert.match(info, /Package: pemi-pet/);
  assert.match(info, /Version: 0\.1\.0/);
  const field = (name) => info.match(new RegExp(`^ ${name}: (.*)$`, 'm'))?.[1] ?? '';
  for (const library of ['libwebkit2gtk-4.1-0', 'libgtk-3-0', 'libgtk-layer-shell0', 'libbrotli1', 'libical3', 'libsoup-3.0-0', 'libsecret-1-0', 'libc6']) {
    assert.match(field('Depends'), new RegExp(library), library);
  }
  // The desktop's calendars are a module the pet runs without.
  assert.match(field('Recommends'), /libecal-2\.0-2/);
  assert.doesNotMatch(field('Depends'), /libecal/);
  const { stdout: contents } = await execFileP('dpkg-deb', ['--contents', deb]);
  for (const file of INSTALLED) assert.ok(contents.includes(`./usr/${file}`), file);

  // Installing touches the machine: only as root in CI.
  if (!process.env.CI || process.getuid() !== 0) return;
  await execFileP('dpkg', ['-i', deb]);
  try {
    await access('/usr/bin/pemi-pet');
    await access(`/usr/share/applications/${BUNDLE_ID}.desktop`);
  } finally {
    await execFileP('dpkg', ['-r', 'pemi-pet']);
  }
  await assert.rejects(access('/usr/bin/pemi-pet'));
});
