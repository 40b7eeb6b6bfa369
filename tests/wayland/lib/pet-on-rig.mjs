// The pet on a Wayland rig, looked at and handled as a user would: through
// the compositor's own screenshot and pointer. Its window's geometry is read
// on the X side (where Xwayland keeps the place the compositor gave it).

import { writeFile, mkdir } from 'node:fs/promises';
import path from 'node:path';
import { openPet, closePet, recordSaid, storageHome } from '../../shell/lib/pet.mjs';
import { LOOPBACK_BINARY, ARTIFACTS_DIR, sleep, waitFor } from '../../shell/lib/xsession.mjs';
import { petWindowId, restingGeometry, centreOf, dragOrb } from '../../shell/lib/pet-window.mjs';
import { BELOW_RGB, sameColour } from './desktop.mjs';
import { petBinaryOn } from './debian12-libraries.mjs';

export { sleep, waitFor, centreOf, restingGeometry, dragOrb, closePet, sameColour, BELOW_RGB };

// Starts the pet (the test build, with its page's debug view) on `rig` with
// `args` (e.g. the backend to use) and waits until its orb shows on screen.
// A pet on a layer surface has no X window: its `id` is null.
export async function startPetOn(rig, { args = [], layer = false } = {}) {
  const home = await storageHome();
  // The display by its absolute path, as some sessions name it: the pet
  // hands WebKit's web-process sandbox, which looks for the socket in the
  // runtime directory, its name there.
  const display = layer && rig.waylandSocket
    ? { XDG_RUNTIME_DIR: path.dirname(rig.waylandSocket), WAYLAND_DISPLAY: rig.waylandSocket }
    : {};
  const binary = await petBinaryOn(rig, LOOPBACK_BINARY);
  const pet = await openPet(rig, { binary, env: { ...home.env, ...display }, args });
  await waitFor('window.Pemi', () => pet.execute('return typeof window.Pemi === "object"'));
  const id = layer ? null : await petWindowId(rig);
  await recordSaid(pet);
  return { pet, id, home };
}

// The page's model of its window: { x, y, w, h } in physical pixels.
export async function pageModel(pet) {
  return pet.execute('const S = window.__PEMI_DEBUG__.S; return S.winPos && { ...S.winPos, ...S.winSize };');
}

// Waits until the orb is drawn at `centre` on the compositor's screen (not
// the colour of the window underneath) and returns that screen's pixels.
export async function orbShown(rig, centre) {
  return waitFor('the orb on screen', async () => {
    const pixels = await rig.pixels();
    return !sameColour(pixels.at(Math.round(centre.x), Math.round(centre.y)), BELOW_RGB) && pixels;
  }, { limitMs: 30000, everyMs: 500 });
}

// Where the element with `elementId` is on screen, given the window's geometry.
export async function elementOnScreen(pet, g, elementId) {
  const r = await pet.execute(
    'const r = document.getElementById(arguments[0]).getBoundingClientRect(); return { x: r.x + r.width / 2, y: r.y + r.height / 2 };',
    [elementId],
  );
  return { x: Math.round(g.x + r.x), y: Math.round(g.y + r.y) };
}

// Writes the outcome table as Markdown for the README: one row per rig and
// backend, one column per feature; ✓ passed, ✗ failed, – not run (why below).
export async function writeTable(file, features, rows) {
  const head = `| desktop | backend | ${features.join(' | ')} |`;
  const rule = `|---|---|${features.map(() => '---').join('|')}|`;
  const lines = rows.map((r) => `| ${r.desktop} | ${r.backend} | ${features.map((f) => r.cells[f] ?? '–').join(' | ')} |`);
  const notes = rows.flatMap((r) => (r.notes ?? []).map((n) => `- ${r.desktop}, ${r.backend}: ${n}`));
  await mkdir(path.dirname(file), { recursive: true });
  await writeFile(file, [head, rule, ...lines, '', ...notes, ''].join('\n'));
}

export const TABLE_FILE = path.join(ARTIFACTS_DIR, 'wayland-desktops.md');
