// The body's impulses: the poke spring's squash and velocity, the flash toward
// white, the hop and the celebration bob. Other modules kick them through the
// functions below; only the frame loop integrates them.

import { stepPokeSpring } from '../lib/body-motion.js';

export const impulses = {
  poke: 0, // squash displacement of the poke spring; positive is wider and shorter
  pokeVel: 0, // its velocity per second
  pokeFlash: 0, // brightening toward white, 0–1
  hop: 0, // upward hop, 0–1
  party: 0, // strength of the fast celebration bob, 0–1
};

export function kickPoke() {
  impulses.pokeVel += 5;
  impulses.pokeFlash = 1;
  impulses.hop = 1;
}

export function kickSkinChange() {
  impulses.pokeVel += 3;
  impulses.hop = Math.max(impulses.hop, 0.6);
}

// A thrown window hitting a screen edge squishes the orb like a stress ball.
export function kickBounce(speed) {
  impulses.pokeVel += Math.min(6, 0.15 * speed) + 1.5;
  impulses.hop = Math.min(1, impulses.hop + 0.4);
}

export function kickCelebration() {
  impulses.party = 1;
  impulses.hop = 1;
}

export function stepImpulses(dt) {
  stepPokeSpring(impulses, dt);
  impulses.hop *= 0.88;
  impulses.party *= 0.9;
  impulses.pokeFlash *= 0.9;
}
