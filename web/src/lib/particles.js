export const MOTE_COUNT = 150;
export const MOTE_COUNT_REDUCED = 60;
export const SPARK_COUNT = 34;
export const SPARK_LIFE_S = 1.1;
export const SPARK_GRAVITY = 1.4;

// Even direction over the sphere from two uniform draws.
function direction(random, out) {
  const th = random() * Math.PI * 2;
  const ph = Math.acos(2 * random() - 1);
  out[0] = Math.sin(ph) * Math.cos(th);
  out[1] = Math.sin(ph) * Math.sin(th);
  out[2] = Math.cos(ph);
}

// A still shell of specks between 1.5 and 3.4 radii, uniform in radius so it
// thickens toward the body.
export function placeMotes(count, random) {
  const pos = new Float32Array(count * 3);
  const d = [0, 0, 0];
  for (let i = 0; i < count; i++) {
    const rr = 1.5 + random() * 1.9;
    direction(random, d);
    pos[i * 3] = rr * d[0];
    pos[i * 3 + 1] = rr * d[1];
    pos[i * 3 + 2] = rr * d[2];
  }
  return pos;
}

// Restart every sparkle at the centre with an even spray plus a lift of 0.6.
export function launchSparks(pos, vel, random) {
  const d = [0, 0, 0];
  for (let i = 0; i < pos.length; i += 3) {
    direction(random, d);
    const sp = 1.6 + random() * 1.8;
    pos[i] = pos[i + 1] = pos[i + 2] = 0;
    vel[i] = d[0] * sp;
    vel[i + 1] = d[1] * sp + 0.6;
    vel[i + 2] = d[2] * sp;
  }
}

// Advance one frame: move by the old velocity, then let gravity pull on y.
// Returns the life left, which is also the sparkles' opacity (floored at 0).
export function stepSparks(pos, vel, life, dt) {
  for (let i = 0; i < pos.length; i += 3) {
    pos[i] += vel[i] * dt;
    pos[i + 1] += vel[i + 1] * dt;
    pos[i + 2] += vel[i + 2] * dt;
    vel[i + 1] -= SPARK_GRAVITY * dt;
  }
  return life - dt / SPARK_LIFE_S;
}
