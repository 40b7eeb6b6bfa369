#!/usr/bin/env node
// Pictures of the shell to compare by eye, with and without a lever: the orb
// alone, then the chat open, each cropped from the X screen (what a user sees)
// and once more through WebDriver's screenshot (which must come back). Writes
// PNGs into the output directory, named after the label.
//
//   node bench/footprint/shots.mjs --label NAME [--binary PATH] [--out DIR] [--env K=V ...]

import { writeFile, mkdir } from 'node:fs/promises';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { XSession, PET_BINARY } from '../../tests/shell/lib/xsession.mjs';
import { sleep } from '../lib/frame-probe.mjs';
import { startShell } from './sides.mjs';

const { values: options } = parseArgs({
  options: {
    binary: { type: 'string', default: PET_BINARY },
    out: { type: 'string', default: '/tmp/pemi-shots' },
    label: { type: 'string', default: 'as-built' },
    env: { type: 'string', multiple: true, default: [] },
  },
});
const ENV = Object.fromEntries(options.env.map((kv) => [kv.slice(0, kv.indexOf('=')), kv.slice(kv.indexOf('=') + 1)]));
const WEBDRIVER_LIMIT_MS = 30000;

async function shoot(xsession, shell, name) {
  const { x, y, width, height } = await xsession.geometry(shell.windowId);
  const file = path.join(options.out, `${options.label}-${name}.png`);
  await xsession.run('import', ['-window', 'root', '-crop', `${width}x${height}+${x}+${y}`, '+repage', file]);
  const started = Date.now();
  const picture = await Promise.race([shell.session.screenshot(), sleep(WEBDRIVER_LIMIT_MS).then(() => null)]);
  if (picture) await writeFile(path.join(options.out, `${options.label}-${name}-webdriver.png`), picture);
  console.log(`${name}: ${file}; WebDriver screenshot ${picture ? `in ${Date.now() - started} ms` : 'did not come back'}`);
}

await mkdir(options.out, { recursive: true });
const xsession = await XSession.start({ width: 1280, height: 800, compositor: true });
try {
  await xsession.paintedDesktop();
  await xsession.pointerTo(40, 40);
  const shell = await startShell(xsession, path.resolve(options.binary), { env: ENV });
  try {
    // Pinned and moved fully on screen: at start the pet tucks itself half
    // out of sight, where a crop of the screen would miss half of it.
    // One look for every run: the mood sets the colour and the face.
    await shell.exec("window.Pemi.setRecovery(72); window.Pemi.applySkin('orb'); window.Pemi.applyTheme('jade');");
    await sleep(4000);
    await shell.exec('window.Pemi.setFrozen(true);');
    await xsession.xdotool('windowmove', '--sync', shell.windowId, 300, 100);
    await sleep(3000);
    await shoot(xsession, shell, 'orb');
    await shell.exec("document.getElementById('teachTab').click();");
    await sleep(5000);
    await shoot(xsession, shell, 'chat');
  } finally {
    await shell.close();
  }
} finally {
  await xsession.close();
}
