// Pemi as a screen-reader user meets it: its accessible tree on the desktop's
// accessibility bus (AT-SPI), what Orca speaks while another window is
// active, the keyboard reaching the chat through the command door, and the
// desktop's reduced-motion setting.

import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { LOOPBACK_BINARY, REPO_DIR, sleep } from './lib/xsession.mjs';
import { storageHome, waitFor } from './lib/pet.mjs';
import { startPet, withPet } from './lib/pet-on-desktop.mjs';
import { runDoor } from './lib/door.mjs';
import { linesOf } from './lib/child-lines.mjs';

const TREE = path.join(REPO_DIR, 'tests', 'shell', 'lib', 'atspi-tree.py');
const NOTIFICATIONS = path.join(REPO_DIR, 'tests', 'shell', 'lib', 'atspi-notifications.py');

// Every object of the pet's accessible tree, flattened.
async function accessibleObjects(xsession) {
  const { stdout } = await xsession.run('/usr/bin/python3', [TREE, 'pemi-pet']);
  const found = [];
  const walk = (node) => {
    if (!node) return;
    found.push(node);
    node.children.forEach(walk);
  };
  walk(JSON.parse(stdout));
  return found;
}

const orbName = async (xsession) =>
  (await accessibleObjects(xsession)).find((o) => o.role === 'image' && o.name.startsWith('Pemi, '))?.name;

// A window of another program, which the user works in while Pemi speaks.
function elsewhereWindow(xsession) {
  return xsession.spawn('/usr/bin/python3', ['-c', `
import gi
gi.require_version('Gtk', '3.0')
from gi.repository import Gtk
window = Gtk.Window(title='Elsewhere')
window.add(Gtk.Entry())
window.connect('destroy', Gtk.main_quit)
window.show_all()
Gtk.main()
`]);
}

describe('the pet with a screen reader', () => {
  let started;
  let notifications;

  before(async () => {
    started = await startPet({
      binary: LOOPBACK_BINARY,
      accessibility: true,
      compositor: false,
      prepare: async (xsession) => {
        elsewhereWindow(xsession);
        const listener = xsession.spawn('/usr/bin/python3', [NOTIFICATIONS], { stdio: ['ignore', 'pipe', 'ignore'] });
        notifications = linesOf(listener.stdout);
        await waitFor('the notification listener', () => notifications.includes('listening'));
      },
    });
  });

  after(async () => {
    await started?.close();
  });

  test('the orb is an image named for Pemi and its mood, and the name follows a feed', async () => {
    const { xsession } = started;
    const before = await waitFor('the orb in the tree', () => orbName(xsession));
    assert.equal((await runDoor(xsession, ['feed', '--recovery', '30'])).code, 0);
    const after = await waitFor('the orb to be renamed', async () => {
      const name = await orbName(xsession);
      return name && name !== before && name;
    });
    assert.match(after, /^Pemi, .*30/);
  });

  test('a closed chat shows no field or button of its own', async () => {
    const { xsession, pet } = started;
    const names = await pet.execute(`return [...document.querySelectorAll('#teach button, #teach textarea, #teach input')]
      .map((e) => e.getAttribute('aria-label') || e.title || e.textContent.trim()).filter(Boolean)`);
    assert.ok(names.length > 3, names.join(', '));
    const showing = (await accessibleObjects(xsession)).filter((o) =>
      o.showing && (o.role === 'entry' || (o.role === 'push button' && names.includes(o.name))));
    assert.deepEqual(showing, []);
  });

  // Orca speaks a notification that comes to show from any window, as
  // "notification" and its name; a live region in a window that is not
  // active it leaves unspoken.
  test('a line Pemi says while another window is active shows once as a notification for the screen reader', async () => {
    const { xsession } = started;
    await xsession.run('xdotool', ['search', '--name', '^Elsewhere$', 'windowactivate', '--sync']);
    const line = 'Stand-up in five. One slow breath first?';
    const told = () => notifications.filter((l) => l !== 'listening').map((l) => JSON.parse(l)).filter((n) => n.name === line);
    assert.equal((await runDoor(xsession, ['say', line])).code, 0);
    await waitFor('the line to show as a notification', () => told().length > 0);
    await sleep(2000);
    assert.deepEqual(told(), [{ app: 'pemi-pet', name: line }]);
  });

  test('pemi-pet chat opens the chat with the keyboard in its field', async () => {
    const { xsession, pet } = started;
    await xsession.run('xdotool', ['search', '--name', '^Elsewhere$', 'windowactivate', '--sync']);
    assert.deepEqual(await runDoor(xsession, ['chat']), { code: 0, stdout: '', stderr: '' });
    await waitFor('the chat field to have the focus', () =>
      pet.execute("return document.activeElement === document.getElementById('teachInput') && document.hasFocus()"));
    await xsession.run('xdotool', ['type', '--delay', '40', 'hello pemi']);
    await waitFor('the typed keys in the field', async () =>
      (await pet.execute("return document.getElementById('teachInput').value")) === 'hello pemi');
    const names = await pet.execute(`return [...document.querySelectorAll('#teach button')]
      .map((e) => e.getAttribute('aria-label') || e.title || e.textContent.trim()).filter(Boolean)`);
    const objects = await accessibleObjects(xsession);
    assert.ok(objects.find((o) => o.role === 'entry' && o.showing), 'the open chat shows its field');
    assert.ok(objects.some((o) => o.role === 'push button' && o.showing && names.includes(o.name)), 'and its buttons');
  });
});

test("GTK's animations switched off make the pet's page prefer reduced motion", async () => {
  const home = await storageHome();
  try {
    const gtkConfig = path.join(home.env.XDG_CONFIG_HOME, 'gtk-3.0');
    await mkdir(gtkConfig, { recursive: true });
    await writeFile(path.join(gtkConfig, 'settings.ini'), '[Settings]\ngtk-enable-animations=false\n');
    await withPet({ binary: LOOPBACK_BINARY, home, compositor: false }, async ({ pet }) => {
      assert.deepEqual(
        await pet.execute("return [matchMedia('(prefers-reduced-motion: reduce)').matches, window.__PEMI_DEBUG__.S.RM]"),
        [true, true],
      );
    });
  } finally {
    await home.remove();
  }
});
