// Skins change the surface's character through the uniforms and three gains
// the frame loop reads; nothing is rebuilt when one is applied.

import { LS, KEYS } from './local-storage.js';
import { uniforms } from './body.js';
import { kickSkinChange } from './impulses.js';
import { bump } from './activity.js';
import { SKINS, DEFAULT_SKIN, skinNameFor, nextSkinName } from '../lib/skins.js';

export { SKINS, SKIN_ORDER } from '../lib/skins.js';

// Until boot applies the stored skin, the gains hold the orb's values.
export let skinName = DEFAULT_SKIN;
export let squashGain = SKINS[DEFAULT_SKIN].squash;
export let wobbleGain = SKINS[DEFAULT_SKIN].wobble;
export let morphGain = SKINS[DEFAULT_SKIN].morph;

// Reads the stored skin name without applying it; boot applies it before the
// first frame.
export function readStoredSkin() {
  skinName = skinNameFor(LS.get(KEYS.skin));
}

export function applySkin(name) {
  skinName = skinNameFor(name);
  const skin = SKINS[skinName];
  uniforms.uDisp.value = skin.disp;
  uniforms.uFreq.value = skin.freq;
  uniforms.uFuzz.value = skin.fuzz;
  uniforms.uGlass.value = skin.glass;
  squashGain = skin.squash;
  wobbleGain = skin.wobble;
  morphGain = skin.morph;
  LS.set(KEYS.skin, skinName);
}

// The next skin, acknowledged with a small squish and hop.
export function cycleSkin() {
  applySkin(nextSkinName(skinName));
  kickSkinChange();
  bump();
}
