// Seam: the speech bubble.
export function initBubble() {}
export function say(text) {}
