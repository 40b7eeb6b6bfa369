// Seam: the browser control bar's listeners and the first-visit hint fade.
export function installBar() {}
export function armHintFade() {}
