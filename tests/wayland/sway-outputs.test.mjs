import { test } from 'node:test';
import assert from 'node:assert/strict';
import { startRig, DEBIAN13_ROOT, rootMissing } from './lib/rigs.mjs';

// The sway rig's monitors that come and go, which the tests of a pet whose
// output is unplugged build on: sway 1.10, headless, inside the Debian 13 root.
const skip = (process.getuid?.() !== 0 && 'the sway rig needs root') || rootMissing(DEBIAN13_ROOT) || undefined;

test('sway 1.10 plugs in a second headless output and unplugs either one at runtime', { skip }, async () => {
  const rig = await startRig('sway', { width: 1280, height: 800, root: DEBIAN13_ROOT });
  try {
    assert.deepEqual(await rig.outputs(), ['HEADLESS-1']);
    const second = await rig.addOutput();
    assert.deepEqual(await rig.outputs(), ['HEADLESS-1', second]);
    await rig.removeOutput(second);
    assert.deepEqual(await rig.outputs(), ['HEADLESS-1']);
    // The first output too: the one a pet starts on.
    const third = await rig.addOutput();
    await rig.removeOutput('HEADLESS-1');
    assert.deepEqual(await rig.outputs(), [third]);
    await assert.rejects(rig.removeOutput('HEADLESS-9'), /could not unplug HEADLESS-9/);
  } finally {
    await rig.close();
  }
});
