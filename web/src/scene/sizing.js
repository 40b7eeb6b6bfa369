// Pet window sizing and the chat-size swap (seams until the window movers exist).

// The pet window's width in logical pixels.
export let petW = 360;

export function applyWinSize() {}

// Restores the stored width and tucks the window bottom-right; asynchronous,
// failures ignored.
export function placeWindowAtBoot() {}
