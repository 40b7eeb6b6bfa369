import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { copyFile, mkdir, mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { startRig, DEBIAN13_ROOT, rootMissing } from './lib/rigs.mjs';
import { PET_BINARY, REPO_DIR, waitFor } from '../shell/lib/xsession.mjs';

// The Debian package as a Debian 13 user meets it: `apt install ./pemi.deb`
// inside the Debian 13 root, whose own libraries then carry it, started on
// that system's sway; its command door answers. The package goes into an
// overlay over the root, so the cached root stays as it was.

const execFileP = promisify(execFile);
const skip = (process.getuid?.() !== 0 && 'installing into the Debian 13 root needs root') || rootMissing(DEBIAN13_ROOT) || undefined;

// A writable view of `root` whose changes land in a temporary directory:
// { dir, remove() }.
async function overlayOf(root) {
  const top = await mkdtemp(path.join(os.tmpdir(), 'pemi-overlay-'));
  const [upper, work, dir] = ['upper', 'work', 'merged'].map((name) => path.join(top, name));
  await Promise.all([upper, work, dir].map((d) => mkdir(d)));
  await execFileP('mount', ['-t', 'overlay', 'overlay', '-o', `lowerdir=${root},upperdir=${upper},workdir=${work}`, dir]);
  return {
    dir,
    remove: async () => {
      await execFileP('umount', ['-l', dir]);
      await rm(top, { recursive: true, force: true, maxRetries: 5 });
    },
  };
}

test('the Debian package installs with apt on Debian 13 and the installed pet starts there and answers', { skip }, async () => {
  const { stdout: built } = await execFileP(path.join(REPO_DIR, 'scripts/package.sh'), [], {
    env: { ...process.env, PEMI_BUILD_DIR: path.relative(REPO_DIR, path.dirname(PET_BINARY)) },
  });
  const overlay = await overlayOf(DEBIAN13_ROOT);
  let rig;
  try {
    // apt reads a local package by a path it can see inside the root.
    const deb = path.join(overlay.dir, 'tmp-pemi.deb');
    await copyFile(built.trim().split('\n').at(-1), deb);
    rig = await startRig('sway', { width: 1280, height: 800, root: overlay.dir });
    const { stdout: apt } = await rig.runInside('apt-get', ['install', '-y', '--no-install-recommends', '/tmp-pemi.deb'], {
      env: { DEBIAN_FRONTEND: 'noninteractive' }, timeout: 180000,
    });
    assert.match(apt, /Setting up pemi-pet/);
    const { stdout: version } = await rig.runInside('dpkg-query', ['-W', '-f=${Version}', 'pemi-pet']);
    assert.equal(version, '0.1.0');

    // As a session names its display: in the runtime directory.
    const homes = {
      ...(await rig.privateHomes()),
      XDG_RUNTIME_DIR: path.dirname(rig.waylandSocket),
      WAYLAND_DISPLAY: path.basename(rig.waylandSocket),
    };
    const pet = rig.spawn('/usr/bin/pemi-pet', [], { env: homes, stdio: ['ignore', 'ignore', 'pipe'] });
    let said = '';
    pet.stderr.setEncoding('utf8').on('data', (text) => (said = (said + text).slice(-4000)));
    const look = await waitFor('the installed pet to answer `pemi-pet look`', async () => {
      if (pet.exitCode !== null) throw new Error(`pemi-pet exited with ${pet.exitCode}: ${said}`);
      const answer = await rig.runInside('/usr/bin/pemi-pet', ['look'], { env: homes }).catch(() => null);
      return answer?.stdout;
    }, { limitMs: 60000, everyMs: 1000 });
    assert.equal(typeof JSON.parse(look).recovery, 'number');
  } finally {
    await rig?.close();
    await overlay.remove();
  }
});
