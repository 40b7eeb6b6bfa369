export const SPRING_STIFFNESS = 180;
export const SPRING_DAMPING = 14;

// Semi-implicit Euler: the new velocity moves the position, which keeps the
// spring stable at the coarse steps of the slow render tiers.
export function stepPokeSpring(m, dt) {
  m.pokeVel += (-SPRING_STIFFNESS * m.poke - SPRING_DAMPING * m.pokeVel) * dt;
  m.poke += m.pokeVel * dt;
}
