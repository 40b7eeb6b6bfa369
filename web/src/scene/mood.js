// Seam: recovery and mood model, themes, focus, lap pace, presence.
export function initMood() {}
export function setRecovery(r, quiet) {}
export function applyTheme(name) {}
export function applyFocus(name) {}
export function setLapPace(p) {}
export function setOpacityActive(v) {}
