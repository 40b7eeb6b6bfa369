// Seam: ambient motes and sparkles.
export function buildParticles(THREE) {}
export function burst() {}
