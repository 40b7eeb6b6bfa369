// Pinning Pemi in place (a seam until the window movers exist).

export function toggleFrozen() {}
