// Where the keyboard's focus goes when a panel closes: back to what held it
// when the panel opened (the launcher, the gear), or else to the orb, so a
// closing panel never drops the focus onto the page's body.

const ORB_ID = 'scene';

// What holds the focus now, unless it is the page itself or lies in `panel`.
export function focusOutside(panel) {
  const a = document.activeElement;
  if (!(a instanceof HTMLElement) || a === document.body || panel.contains(a)) return null;
  return a;
}

export function focusHeldIn(panel) {
  return panel.contains(document.activeElement);
}

// Called once the panel is closed and out of reach.
export function giveFocusBack(opener) {
  const target = reachable(opener) ? opener : document.getElementById(ORB_ID);
  if (target && typeof target.focus === 'function') target.focus({ preventScroll: true });
}

function reachable(el) {
  return el instanceof HTMLElement && el.isConnected && !el.closest('[inert]') && el.getClientRects().length > 0;
}
