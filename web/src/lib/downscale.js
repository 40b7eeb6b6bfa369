// A screenshot leaves the device as a small JPEG: its longer side at most
// 1280 px (smaller images keep their size), encoded at quality 0.85.

export const SHOT_MAX_SIDE = 1280;
export const SHOT_JPEG_QUALITY = 0.85;

export function downscaleSize(width, height) {
  const s = Math.min(1, SHOT_MAX_SIDE / Math.max(width, height));
  return { width: Math.round(width * s), height: Math.round(height * s) };
}
