// Seam: pointer, wheel, context-menu, double-click and key input on the orb.
export function installPointer() {}
