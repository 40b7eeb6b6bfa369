// Seam: the skin table; reads the stored skin name without applying it.
export function initSkins() {}
export function applySkin(name) {}
export function cycleSkin() {}
