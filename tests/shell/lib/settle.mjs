// How long a test lets the desktop settle where nothing tells it when it has:
// several of the click-through watcher's periods, so the region that catches
// the pointer has followed it. A check that something does not happen waits
// this long too.
export const SETTLE_MS = 400;
