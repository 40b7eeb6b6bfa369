import { test } from 'node:test';
import assert from 'node:assert/strict';

// The accounting reads body.pet, the shell's invoker and window.Pemi as globals;
// these stand-ins record what it sends, in order.
const sent = [];
const classes = new Set(['pet']);
globalThis.document = { body: { classList: { contains: (c) => classes.has(c) } } };
globalThis.window = {
  Pemi: { setUiOpen: (on) => sent.push(['setUiOpen', on]) },
  __PEMI__: {
    invoke(command, args) {
      sent.push([command, args.on]);
      return Promise.resolve(null);
    },
  },
};

const { setPanelOpen } = await import('../../web/src/panels/panel-open.js');

function take() {
  return sent.splice(0);
}

test('in the pet the window catches the mouse exactly while at least one panel is open', () => {
  const rows = [
    // panel, open, then sent: set_interactive and setUiOpen with the same value
    ['chat', false, false],
    ['chat', true, true],
    ['settings', true, true],
    ['settings', false, true], // the chat is still open
    ['chat', false, false],
    ['settings', true, true],
    ['chat', false, true],
    ['settings', false, false],
  ];
  for (const [panel, open, any] of rows) {
    setPanelOpen(panel, open);
    assert.deepEqual(take(), [['set_interactive', any], ['setUiOpen', any]], `${panel} ${open}`);
  }
  setPanelOpen('gear', true);
  assert.deepEqual(take(), [], 'an unknown panel changes nothing');
});

test('outside the pet nothing is sent; a missing or failing bridge and a missing scene are ignored', async () => {
  classes.delete('pet');
  setPanelOpen('chat', true);
  assert.deepEqual(take(), []);
  classes.add('pet');

  const unhandled = [];
  const onUnhandled = (err) => unhandled.push(err);
  process.on('unhandledRejection', onUnhandled);
  try {
    window.__PEMI__.invoke = () => Promise.reject(new Error('refused'));
    setPanelOpen('chat', false);
    window.__PEMI__.invoke = () => {
      throw new Error('bridge gone');
    };
    setPanelOpen('chat', true);
    delete window.__PEMI__;
    setPanelOpen('chat', false);
    delete window.Pemi;
    setPanelOpen('chat', true);
    await new Promise((r) => setImmediate(r));
  } finally {
    process.off('unhandledRejection', onUnhandled);
  }
  assert.deepEqual(take(), [['setUiOpen', false], ['setUiOpen', true], ['setUiOpen', false]]);
  assert.deepEqual(unhandled, []);
});
