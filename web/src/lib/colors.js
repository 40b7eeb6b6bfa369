// Colour arithmetic of the recovery scale. Channels are 0–1 like the 3D library's colour
// type; text forms truncate 255 × channel, the way that type writes its hex.

export const THEMES = {
  jade: { low: '#6F8AA6', mid: '#D7A25C', high: '#7FB79E', peak: '#9BD3B8' },
  amber: { low: '#8A6A4A', mid: '#C98A44', high: '#E6B569', peak: '#F6DCA0' },
  dusk: { low: '#5B6B8C', mid: '#7E86B0', high: '#8FBAC4', peak: '#B8E6D6' },
};
export const DEFAULT_THEME = 'jade';
// The orb starts in the recovered green, the default theme's high anchor.
export const START_COLOR = THEMES.jade.high;

// The colour breakpoints sit at 50 and 82 (not at the mood thresholds 50/80) so the
// colour keeps moving inside each band.
const MID_AT = 50;
const HIGH_AT = 82;

export function themeNameOf(name) {
  return typeof name === 'string' && Object.prototype.hasOwnProperty.call(THEMES, name) ? name : DEFAULT_THEME;
}

export function rgbOf(hex) {
  const h = String(hex).replace(/^#/, '');
  return {
    r: parseInt(h.slice(0, 2), 16) / 255,
    g: parseInt(h.slice(2, 4), 16) / 255,
    b: parseInt(h.slice(4, 6), 16) / 255,
  };
}

export function hexOf({ r, g, b }) {
  const byte = (c) => ((c * 255) | 0).toString(16).padStart(2, '0');
  return '#' + byte(r) + byte(g) + byte(b);
}

function mix(a, b, t) {
  return { r: a.r + (b.r - a.r) * t, g: a.g + (b.g - a.g) * t, b: a.b + (b.b - a.b) * t };
}

// anchors: { low, mid, high, peak } as hex texts; returns an { r, g, b } record.
export function scaleColor(anchors, r) {
  const x = Math.min(100, Math.max(0, Number(r) || 0));
  const low = rgbOf(anchors.low), mid = rgbOf(anchors.mid);
  const high = rgbOf(anchors.high), peak = rgbOf(anchors.peak);
  if (x <= MID_AT) return mix(low, mid, x / MID_AT);
  if (x <= HIGH_AT) return mix(mid, high, (x - MID_AT) / (HIGH_AT - MID_AT));
  return mix(high, peak, (x - HIGH_AT) / (100 - HIGH_AT));
}

export function hexA(hex, a) {
  const { r, g, b } = rgbOf(hex);
  return `rgba(${Math.round(r * 255)},${Math.round(g * 255)},${Math.round(b * 255)},${a})`;
}

// Browser stage background, tinted with the score colour.
export function stageTint(hex) {
  return 'radial-gradient(60% 55% at 50% 46%, ' + hexA(hex, 0.12) + ', transparent 70%),' +
    'radial-gradient(120% 120% at 50% 120%, #05060700, #050607 78%), #0B0C0E';
}
