// The page's mode flags, fixed once when the scene script starts: RM reduced
// motion preferred, QS the query parameters, inShell the desktop shell's
// bridge is present, PET pet mode (in the shell, or ?pet in a browser).

import { computeModes } from '../lib/modes.js';

export const { RM, QS, inShell, PET } = computeModes({
  globals: window,
  search: window.location.search,
  reducedMotion: window.matchMedia('(prefers-reduced-motion: reduce)').matches,
});

// Pet mode shows on html and body as the class the stylesheet and the panels read.
export function markPetMode() {
  if (!PET) return;
  document.documentElement.classList.add('pet');
  document.body.classList.add('pet');
}
