// The Orca screen reader on a test desktop, with what it speaks read from its
// debug log ("SPEECH OUTPUT: '…'"): it writes there whether or not a speech
// synthesiser answers. Start it before the program it should hear, once the
// session's accessibility bus runs.

import { mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { waitFor } from './xsession.mjs';

export async function startOrca(xsession) {
  const home = await mkdtemp(path.join(os.tmpdir(), 'pemi-orca-'));
  const log = path.join(home, 'orca-debug.out');
  const env = {
    HOME: home,
    XDG_CONFIG_HOME: path.join(home, 'config'),
    XDG_DATA_HOME: path.join(home, 'data'),
    XDG_CACHE_HOME: path.join(home, 'cache'),
    XDG_RUNTIME_DIR: home,
  };
  const settings = { enableSpeech: false };
  await mkdir(path.join(env.XDG_DATA_HOME, 'orca'), { recursive: true });
  await writeFile(path.join(env.XDG_DATA_HOME, 'orca', 'user-settings.conf'), JSON.stringify({
    general: settings, keybindings: {}, pronunciations: {},
    profiles: { default: { profile: ['Default', 'default'], ...settings } },
  }));
  const orca = xsession.spawn('orca', [`--debug-file=${log}`], { env });
  const text = () => readFile(log, 'utf8').catch(() => '');
  await waitFor('Orca to listen', async () => (await text()).includes('ORCA: Starting registry'), { limitMs: 100000, everyMs: 250 });
  return {
    // Every utterance so far, in order.
    async spoken() {
      return [...(await text()).matchAll(/SPEECH OUTPUT: '(.*)'/g)].map((m) => m[1]);
    },
    async close() {
      orca.kill('SIGKILL');
      await rm(home, { recursive: true, force: true });
    },
  };
}
