// Under Xvfb the only GL is Mesa's software rasteriser, as on a machine
// without a GPU: there the shell has WebKit's Skia draw on the CPU, unless
// the user chose otherwise, and the page still renders for WebDriver.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { waitFor } from './lib/pet.mjs';
import { withPet } from './lib/pet-on-desktop.mjs';
import { REPO_DIR, sleep } from './lib/xsession.mjs';
import { webProcessesOf } from './lib/processes.mjs';

const SETTING = 'WEBKIT_SKIA_ENABLE_CPU_RENDERING';

const environment = async (pid) =>
  new Map((await readFile(`/proc/${pid}/environ`, 'utf8')).split('\0').filter(Boolean)
    .map((entry) => [entry.slice(0, entry.indexOf('=')), entry.slice(entry.indexOf('=') + 1)]));

// The pet's UI process: the one whose environment holds this run's data directory.
async function petPid(xsession, home) {
  const { stdout } = await xsession.run('pgrep', ['-f', 'pemi-pet.*--automation']);
  for (const pid of stdout.split(/\s+/).filter(Boolean)) {
    const env = await environment(pid).catch(() => new Map());
    if (env.get('XDG_DATA_HOME') === home.env.XDG_DATA_HOME) return Number(pid);
  }
  return null;
}

// A driver whose teardown hangs in the start-up probe's child.
const HANGING_TEARDOWN = path.join(REPO_DIR, 'tests', 'fixtures', 'egl-teardown-hangs.c');

describe('on a software GL renderer', () => {
  let shims = null;
  before(async () => {
    shims = await mkdtemp(path.join(os.tmpdir(), 'pemi-gl-'));
    await promisify(execFile)('cc', ['-shared', '-fPIC', '-o', path.join(shims, 'hangs.so'), HANGING_TEARDOWN, '-ldl']);
  });
  after(() => shims && rm(shims, { recursive: true, force: true }));

  const CASES = [
    { name: 'the web process draws with Skia on the CPU', env: () => ({}), expected: '1' },
    { name: 'a value the user set is kept', env: () => ({ [SETTING]: '0' }), expected: '0' },
    {
      name: 'a driver that hangs as the probe lets it go still has Skia draw on the CPU',
      env: () => ({ LD_PRELOAD: path.join(shims, 'hangs.so') }),
      expected: '1',
    },
  ];
  for (const { name, env, expected } of CASES) {
    test(name, () => withPet({ env: env() }, async ({ xsession, pet: session, home }) => {
      const pet = await waitFor('the pet process', () => petPid(xsession, home));
      const [web] = await waitFor('its web process', () => webProcessesOf(pet).then((pids) => pids.length && pids));
      assert.equal((await environment(web)).get(SETTING), expected);
      // WebDriver's screenshot comes back (it hangs on some of WebKit's
      // rendering paths) and shows the page.
      const picture = await Promise.race([
        session.screenshot(),
        sleep(30000).then(() => {
          throw new Error('the screenshot did not come back');
        }),
      ]);
      assert.equal(picture.subarray(1, 4).toString('latin1'), 'PNG');
    }));
  }
});
