// Seam: the face canvas, texture, plane and face record.
export function buildFace(THREE) {}
export function grin(ms) {}
