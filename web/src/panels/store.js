// The panels' own pair over local storage, with the scene's encoding (JSON
// text under "talvek:pet:" keys): `load` gives `fallback` for an absent,
// null, unparsable or unreadable value; `save` drops failed writes.

import { createStorage } from '../lib/storage.js';

const LS = createStorage(() => window.localStorage);

export function load(key, fallback) {
  const value = LS.get(key);
  return value === null ? fallback : value;
}

export function save(key, value) {
  LS.set(key, value);
}
