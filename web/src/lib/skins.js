// Skins change the surface's character through uniforms and gains only;
// nothing is rebuilt when one is applied.
export const SKINS = Object.freeze({
  orb: Object.freeze({ disp: 0.022, freq: 1.0, fuzz: 0.0, glass: 0.0, squash: 1.0, wobble: 1.0, morph: 0.55 }),
  fuzzy: Object.freeze({ disp: 0.07, freq: 2.2, fuzz: 0.9, glass: 0.0, squash: 1.05, wobble: 1.7, morph: 0.85 }),
  jelly: Object.freeze({ disp: 0.03, freq: 1.1, fuzz: 0.0, glass: 0.8, squash: 1.7, wobble: 1.2, morph: 1.8 }),
});

export const SKIN_ORDER = Object.freeze(['orb', 'fuzzy', 'jelly']);
export const DEFAULT_SKIN = 'orb';

// Only a name from the table is accepted; anything else is the default skin.
export function skinNameFor(name) {
  return SKIN_ORDER.includes(name) ? name : DEFAULT_SKIN;
}

export function nextSkinName(name) {
  const i = SKIN_ORDER.indexOf(skinNameFor(name));
  return SKIN_ORDER[(i + 1) % SKIN_ORDER.length];
}
