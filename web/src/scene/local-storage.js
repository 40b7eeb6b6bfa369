// The only way scene code touches persistent state. Nothing is read or
// written until a module calls it, so the fallback path leaves storage alone.

import { createStorage } from '../lib/storage.js';

export { KEYS } from '../lib/storage.js';

export const LS = createStorage(() => window.localStorage);
