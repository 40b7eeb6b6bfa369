// Seam: the page-side window model (shell handle, scale, position, pin).
export function initWindowState() {}
