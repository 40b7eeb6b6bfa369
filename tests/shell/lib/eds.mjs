// Evolution Data Server on a test's own session bus, as a GNOME session runs
// it: its source registry and calendar factory from /usr/libexec, with a home
// and XDG folders of their own, and one local calendar the test fills.

import { execFile } from 'node:child_process';
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { waitFor } from './xsession.mjs';
import { privateHome } from './private-home.mjs';

const LIBEXEC = '/usr/libexec';
export const REGISTRY_NAME = 'org.gnome.evolution.dataserver.Sources5';
const CALENDAR_FACTORY_NAME = 'org.gnome.evolution.dataserver.Calendar8';
// Debian's Python, which has the GObject bindings (one earlier on the PATH may not).
const PYTHON = '/usr/bin/python3';
const CALENDAR_ACTION = path.join(path.dirname(fileURLToPath(import.meta.url)), 'eds-calendar.py');
export const CALENDAR_UID = 'pemi-test-calendar';

// A local calendar, as GNOME Calendar makes one: a key file the registry
// reads at its start.
const CALENDAR_SOURCE = `[Data Source]
DisplayName=Pemi test
Enabled=true
Parent=local-stub

[Calendar]
BackendName=local
Selected=true
`;

// Starts both services on `xsession`'s bus and waits for their names.
// → { env, registry (its process), addEvent(vevent), setEnabled(on), close() }
export async function startEds(xsession) {
  const own = await privateHome('pemi-eds-', { home: true });
  // No dconf: it is bus-activated, and this bus starts nothing.
  const env = { ...own.env, GSETTINGS_BACKEND: 'memory' };
  const sources = path.join(env.XDG_CONFIG_HOME, 'evolution', 'sources');
  await mkdir(sources, { recursive: true });
  await writeFile(path.join(sources, `${CALENDAR_UID}.source`), CALENDAR_SOURCE);
  const registry = xsession.spawn(path.join(LIBEXEC, 'evolution-source-registry'), [], { env });
  xsession.spawn(path.join(LIBEXEC, 'evolution-calendar-factory'), [], { env });
  await waitFor('the calendar services on the bus', async () => {
    const names = await xsession.busNames();
    return names.includes(REGISTRY_NAME) && names.includes(CALENDAR_FACTORY_NAME);
  }, { limitMs: 30000, everyMs: 200 });

  // Runs an action of eds-calendar.py on the test calendar; → what it printed.
  const act = (action, input = '') => new Promise((resolve, reject) => {
    const child = execFile(PYTHON, [CALENDAR_ACTION, CALENDAR_UID, action], { env: xsession.env(env), timeout: 30000 }, (error, stdout, stderr) => {
      if (error) reject(new Error(`${action} on the calendar failed: ${stderr || error.message}`));
      else resolve(stdout.trim());
    });
    child.stdin.end(input);
  });
  // Adds `vevent` (text) to the test calendar; → its UID.
  const addEvent = (vevent) => act('add', vevent);
  // Switches the test calendar on or off, as the desktop's settings do.
  const setEnabled = (on) => act(on ? 'enable' : 'disable');
  // The processes end with the session; their folders here.
  const close = own.remove;
  return { env, registry, addEvent, setEnabled, close };
}
