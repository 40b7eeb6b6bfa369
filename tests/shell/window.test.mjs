import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { spawn } from 'node:child_process';
import net from 'node:net';
import { once } from 'node:events';
import { XSession, PET_BINARY, TAMPERED_BINARY, freePort, waitFor } from './lib/xsession.mjs';

const listening = (port) =>
  new Promise((resolve) => {
    const socket = net.connect(port, '127.0.0.1');
    socket.on('connect', () => resolve(true) || socket.destroy());
    socket.on('error', () => resolve(false));
  });

// Once it boots the page may resize its window; the build whose first page
// script fails its hash runs no page code, so it shows the window as the
// shell makes it.
// The inspector variables would open a debugging port in any WebKitGTK
// program; the web context, and with it such a port, exists before the window.
test('the pet window is declared transparent, undecorated, above and off the taskbar, with no inspector port', async () => {
  const xsession = await XSession.start({ compositor: true });
  const home = await mkdtemp(path.join(os.tmpdir(), 'pemi-window-'));
  const inspectorPorts = [await freePort(), await freePort()];
  try {
    xsession.spawn(TAMPERED_BINARY, [], {
      env: {
        XDG_DATA_HOME: home,
        XDG_CACHE_HOME: home,
        WEBKIT_INSPECTOR_SERVER: `127.0.0.1:${inspectorPorts[0]}`,
        WEBKIT_INSPECTOR_HTTP_SERVER: `127.0.0.1:${inspectorPorts[1]}`,
      },
    });
    const id = await waitFor('the pet window', async () => (await xsession.windowsNamed('Pemi'))[0]);
    for (const port of inspectorPorts) assert.equal(await listening(port), false, `inspector on ${port}`);
    const geometry = await xsession.geometry(id);
    assert.deepEqual([geometry.width, geometry.height], [360, 420]);
    assert.equal(await xsession.depth(id), 32);

    const props = await xsession.properties(id, 'WM_NAME', '_NET_WM_STATE', '_MOTIF_WM_HINTS');
    assert.match(props, /WM_NAME\(\w+\) = "Pemi"/);
    const state = props.match(/_NET_WM_STATE\(ATOM\) = (.*)/)[1].split(', ');
    for (const atom of ['_NET_WM_STATE_ABOVE', '_NET_WM_STATE_SKIP_TASKBAR', '_NET_WM_STATE_SKIP_PAGER'])
      assert.ok(state.includes(atom), `${atom} in ${state}`);
    assert.ok(!state.includes('_NET_WM_STATE_FULLSCREEN') && !state.includes('_NET_WM_STATE_HIDDEN'));
    // flags, functions, decorations: the decorations field is set and says none.
    const [flags, , decorations] = props
      .match(/_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = (.*)/)[1]
      .split(', ')
      .map(Number);
    assert.ok(flags & 2, 'decorations hint present');
    assert.equal(decorations, 0);
  } finally {
    await xsession.close();
    await rm(home, { recursive: true, force: true, maxRetries: 5 });
  }
});

test('without a display the process says why and exits non-zero', async () => {
  const cases = [
    { note: 'no DISPLAY at all', display: undefined },
    { note: 'a display nobody serves', display: ':65000' },
  ];
  for (const c of cases) {
    // No session bus either: a Pemi running on the desktop's own bus would
    // otherwise take this start as a request to come to the front.
    const env = { ...process.env, DBUS_SESSION_BUS_ADDRESS: 'unix:path=/nonexistent' };
    delete env.DISPLAY;
    delete env.WAYLAND_DISPLAY;
    if (c.display) env.DISPLAY = c.display;
    const child = spawn(PET_BINARY, [], { env, stdio: ['ignore', 'ignore', 'pipe'] });
    let stderr = '';
    child.stderr.setEncoding('utf8').on('data', (text) => (stderr += text));
    const [code] = await once(child, 'exit');
    assert.notEqual(code, 0, c.note);
    assert.match(stderr, /^error while running Pemi: \S/m, c.note);
  }
});
