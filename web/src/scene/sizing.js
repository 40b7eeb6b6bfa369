// Seam: pet window sizing and the chat-size swap.
export function initSizing() {}
// Restores the stored width and tucks the window bottom-right; asynchronous,
// failures ignored.
export function placeWindowAtBoot() {}
