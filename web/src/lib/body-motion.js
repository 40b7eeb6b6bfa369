// Arithmetic of the body's motion: the poke spring and the yawn's envelope.

export const SPRING_STIFFNESS = 180;
export const SPRING_DAMPING = 14;

// Semi-implicit Euler: the new velocity moves the position, which keeps the
// spring stable at the coarse steps of the slow render tiers.
export function stepPokeSpring(m, dt) {
  m.pokeVel += (-SPRING_STIFFNESS * m.poke - SPRING_DAMPING * m.pokeVel) * dt;
  m.poke += m.pokeVel * dt;
}

export const YAWN_LENGTH = 1.9;

// Strength of a yawn ya seconds after it began: rises over the first 35 %,
// holds until 60 %, then falls back to nothing.
export function yawnEnvelope(ya) {
  if (!(ya >= 0 && ya < YAWN_LENGTH)) return 0;
  const u = ya / YAWN_LENGTH;
  if (u < 0.35) return u / 0.35;
  if (u < 0.6) return 1;
  return Math.max(0, 1 - (u - 0.6) / 0.4);
}
