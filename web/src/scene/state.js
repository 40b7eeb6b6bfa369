// Shared page state.
//
// Mutable state that more than one scene module reads or writes lives on the
// one object S, under the name every module uses (S.recovery, S.poke, ...).
// The owning module creates its fields in its init function; other modules
// only read them, or write the ones documented as inputs (targets, impulses).
// State used by a single module stays private to that module.

import { createStorage } from '../lib/storage.js';

export { KEYS } from '../lib/storage.js';

export const S = {
  // Mode flags, fixed for the life of the page once main.js has set them:
  // RM reduced motion preferred at start, QS the query parameters, inShell
  // the desktop shell's bridge is present, PET pet mode (shell or ?pet).
  RM: false,
  QS: new URLSearchParams(''),
  inShell: false,
  PET: false,

  // Brief client inputs decided at start: the brief endpoint, the wearable
  // name sent with each request, and the wearable actually handed in (none).
  API: '',
  WEARABLE: 'whoop',
  wearableSource: null,

  // Set at boot when the recovery jumped since the previous launch; the
  // greeting then celebrates.
  celebrateOnGreet: false,
};

// The only way scene code touches persistent state. Nothing is read or
// written until a module calls it, so the fallback path leaves storage alone.
export const LS = createStorage(() => window.localStorage);
