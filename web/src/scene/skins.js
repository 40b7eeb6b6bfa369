import { S, LS, KEYS } from './state.js';
import { SKINS, DEFAULT_SKIN, skinNameFor, nextSkinName } from '../lib/skins.js';
import { bump } from './activity.js';

export { SKINS, SKIN_ORDER } from '../lib/skins.js';

// Reads the stored skin name without applying it; boot applies it before the
// first frame. Until then the gains hold the orb's values.
export function initSkins() {
  S.skinName = skinNameFor(LS.get(KEYS.skin));
  const orb = SKINS[DEFAULT_SKIN];
  S.squashGain = orb.squash;
  S.wobbleGain = orb.wobble;
  S.morphGain = orb.morph;
}

export function applySkin(name) {
  S.skinName = skinNameFor(name);
  const skin = SKINS[S.skinName];
  const u = S.uniforms;
  u.uDisp.value = skin.disp;
  u.uFreq.value = skin.freq;
  u.uFuzz.value = skin.fuzz;
  u.uGlass.value = skin.glass;
  S.squashGain = skin.squash;
  S.wobbleGain = skin.wobble;
  S.morphGain = skin.morph;
  LS.set(KEYS.skin, S.skinName);
}

// The next skin, acknowledged with a small squish and hop.
export function cycleSkin() {
  applySkin(nextSkinName(S.skinName));
  S.pokeVel += 3;
  S.hop = Math.max(S.hop, 0.6);
  bump();
}
