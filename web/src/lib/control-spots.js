// Where the pet's two in-orb controls (the chat launcher and the settings
// gear) sit. The stylesheet puts them in the upper corners of a box around the
// orb; when the window is tucked against a screen edge, one or both of those
// corners lie off the screen. Then each takes the first spot of its own list
// that lies wholly on the screen and clear of the other: a grid of six spots
// around the orb, two rows (the stylesheet's row and its mirror below the orb)
// by three columns (the stylesheet's two and one centred between them).
// All in CSS pixels of the window.

export const CONTROL_SIZE = 30;
// The stylesheet's spots: this far from the window's top and sides.
export const FROM_TOP = 0.24;
export const FROM_SIDE = 0.27;
// Kept clear of the screen's edges, and of a menu bar at its top.
const SCREEN_MARGIN = 8;
const MENU_BAR = 26;

const LAUNCHER_ORDER = ['topLeft', 'topMiddle', 'bottomLeft', 'bottomMiddle', 'topRight', 'bottomRight'];
const GEAR_ORDER = ['topRight', 'topMiddle', 'bottomRight', 'bottomMiddle', 'topLeft', 'bottomLeft'];

// The part of the window that lies on its monitor, less the margins. win =
// { x, y } and mon = { x, y, w, h } in physical pixels; scale is physical
// pixels per CSS pixel.
export function onScreenPart(iw, ih, { win, mon, scale }) {
  return {
    left: Math.max(0, (mon.x - win.x) / scale + SCREEN_MARGIN),
    right: Math.min(iw, (mon.x + mon.w - win.x) / scale - SCREEN_MARGIN),
    top: Math.max(0, (mon.y - win.y) / scale + SCREEN_MARGIN + MENU_BAR),
    bottom: Math.min(ih, (mon.y + mon.h - win.y) / scale - SCREEN_MARGIN),
  };
}

// The six spots' top-left corners in a window of iw × ih.
export function spotsOf(iw, ih) {
  const left = FROM_SIDE * iw;
  const right = iw - FROM_SIDE * iw - CONTROL_SIZE;
  const middle = (iw - CONTROL_SIZE) / 2;
  const top = FROM_TOP * ih;
  const bottom = ih - FROM_TOP * ih - CONTROL_SIZE;
  return {
    topLeft: { left, top },
    topMiddle: { left: middle, top },
    topRight: { left: right, top },
    bottomLeft: { left, top: bottom },
    bottomMiddle: { left: middle, top: bottom },
    bottomRight: { left: right, top: bottom },
  };
}

const inside = (s, part) =>
  s.left >= part.left && s.left + CONTROL_SIZE <= part.right && s.top >= part.top && s.top + CONTROL_SIZE <= part.bottom;
const distance = (a, b) => Math.hypot(a.left - b.left, a.top - b.top);
const farthest = (names, spots, from) =>
  names.reduce((best, name) => (best === null || distance(spots[name], from) > distance(spots[best], from) ? name : best), null);
const apart = (a, b) =>
  a.left + CONTROL_SIZE <= b.left || b.left + CONTROL_SIZE <= a.left || a.top + CONTROL_SIZE <= b.top || b.top + CONTROL_SIZE <= a.top;

// null while both of the stylesheet's spots are on the screen (or nothing is
// known of the screen); otherwise { launcher, gear }, each a spot's name and
// its { left, top }. In a window too small for two spots apart on the screen
// the gear takes the one farthest from the launcher; a control with no spot
// on the screen at all keeps the stylesheet's.
export function controlSpots(iw, ih, part) {
  if (!part) return null;
  const spots = spotsOf(iw, ih);
  if (inside(spots.topLeft, part) && inside(spots.topRight, part)) return null;
  const launcher = LAUNCHER_ORDER.find((name) => inside(spots[name], part)) ?? 'topLeft';
  const free = GEAR_ORDER.filter((name) => name !== launcher && inside(spots[name], part));
  const gear = free.find((name) => apart(spots[name], spots[launcher])) ?? farthest(free, spots, spots[launcher]) ?? 'topRight';
  return {
    launcher: { spot: launcher, ...spots[launcher] },
    gear: { spot: gear, ...spots[gear] },
  };
}
