// The panels' mode flags, read once when the panels script starts, after the
// scene script has marked pet mode: PET pet mode, from body.pet; RM reduced
// motion preferred.

export const PET = document.body.classList.contains('pet');
export const RM = window.matchMedia('(prefers-reduced-motion: reduce)').matches;
