// The ordinary start of a shell test: a private X desktop of its own, the pet
// on it under WebDriver with storage of its own, its window found and, once
// its boot has tucked it into the bottom-right corner, every line it says
// recorded (window.__said).

import { XSession } from './xsession.mjs';
import { openPet, closePet, storageHome, recordSaid } from './pet.mjs';
import { petWindowId, arrivedAt, SCREEN, INSET } from './pet-window.mjs';

// options:
//   screen      { width, height } of the desktop (SCREEN); with `monitors`,
//               the monitor ({ x, y, width, height }) the pet starts on
//   monitors    Xorg's dummy monitors instead of Xvfb's one screen
//   compositor  with a compositing manager (true)
//   accessibility  with the accessibility bus (false)
//   binary, args, env   the pet's (PET_BINARY, none, none)
//   errors      a function given the pet's standard error as it comes
//   home        storage to start with, kept afterwards (by default a fresh one)
//   tucked      wait for the tuck (true); false for a build that runs no page
//               code, or a test that watches what the boot shows
//   prepare     async (xsession) => value, run before the pet starts
// → { xsession, pet, id, home, tuckedAt, prepared, close() }
export async function startPet(options = {}) {
  const { screen = SCREEN, monitors, compositor = true, accessibility = false, binary, args, env = {}, tucked = true, prepare, errors } = options;
  const xsession = await XSession.start({ width: screen.width, height: screen.height, compositor, monitors, accessibility });
  const home = options.home ?? (await storageHome());
  let pet = null;
  const close = async () => {
    if (pet) await closePet(xsession, pet).catch(() => {});
    pet = null;
    await xsession.close();
    if (!options.home) await home.remove();
  };
  try {
    const prepared = prepare ? await prepare(xsession) : undefined;
    pet = await openPet(xsession, { binary, args, env: { ...home.env, ...env }, errors });
    const id = await petWindowId(xsession);
    const scale = Number(env.GDK_SCALE ?? 1);
    const corner = { x: (screen.x ?? 0) + screen.width - INSET * scale, y: (screen.y ?? 0) + screen.height - INSET * scale };
    const tuckedAt = tucked ? await arrivedAt(xsession, id, corner) : null;
    await recordSaid(pet);
    return { xsession, pet, id, home, tuckedAt, prepared, close };
  } catch (error) {
    await close();
    throw error;
  }
}

// Runs `body` with a started pet (see startPet) and ends both afterwards.
export async function withPet(options, body) {
  const started = await startPet(options);
  try {
    await body(started);
  } finally {
    await started.close();
  }
}
