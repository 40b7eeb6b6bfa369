// Pixel reading for the orb's screenshots: decodes a PNG through ImageMagick
// into RGBA and measures the things a person would look at.

import { execFileSync } from 'node:child_process';

export function readPng(file) {
  const size = execFileSync('identify', ['-format', '%w %h', file], { encoding: 'utf8' });
  const [width, height] = size.trim().split(' ').map(Number);
  const data = execFileSync('convert', [file, '-depth', '8', 'rgba:-'], { maxBuffer: 64 << 20 });
  return { width, height, data };
}

export function pixel(img, x, y) {
  const i = (y * img.width + x) * 4;
  return [img.data[i], img.data[i + 1], img.data[i + 2], img.data[i + 3]];
}

const luma = (r, g, b) => 0.2126 * r + 0.7152 * g + 0.0722 * b;

// The opaque core: bounding box of the fully opaque pixels (halo, motes and
// sparkles are all partly transparent).
export function coreBox(img) {
  let x0 = Infinity, y0 = Infinity, x1 = -1, y1 = -1;
  for (let y = 0; y < img.height; y++) {
    for (let x = 0; x < img.width; x++) {
      if (img.data[(y * img.width + x) * 4 + 3] < 250) continue;
      x0 = Math.min(x0, x); x1 = Math.max(x1, x);
      y0 = Math.min(y0, y); y1 = Math.max(y1, y);
    }
  }
  return { x0, y0, x1, y1, cx: (x0 + x1) / 2, cy: (y0 + y1) / 2, w: x1 - x0 + 1, h: y1 - y0 + 1 };
}

// Counts the pixels in a rectangle (fractions of the core box, from its
// centre, y down) that pass `test(r, g, b, a)`.
export function countIn(img, box, [fx0, fy0, fx1, fy1], test) {
  const r = box.w / 2;
  let n = 0;
  for (let y = Math.round(box.cy + fy0 * r); y <= Math.round(box.cy + fy1 * r); y++) {
    for (let x = Math.round(box.cx + fx0 * r); x <= Math.round(box.cx + fx1 * r); x++) {
      if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
      if (test(...pixel(img, x, y))) n++;
    }
  }
  return n;
}

// Face ink is near-black on a lit body.
export const isInk = (r, g, b, a) => a > 250 && luma(r, g, b) < 30;

// Bright specks outside the body: the sparkles (motes are faint).
export function brightOutside(img, box, radii) {
  const r = (box.w / 2) * radii;
  let n = 0;
  for (let y = 0; y < img.height; y++) {
    for (let x = 0; x < img.width; x++) {
      if (Math.hypot(x - box.cx, y - box.cy) < r) continue;
      const [pr, pg, pb, pa] = pixel(img, x, y);
      if (pa > 60 && luma(pr, pg, pb) > 60) n++;
    }
  }
  return n;
}

// Mean absolute channel difference inside the core box.
export function meanDiff(a, b, box) {
  let sum = 0;
  let n = 0;
  for (let y = box.y0; y <= box.y1; y++) {
    for (let x = box.x0; x <= box.x1; x++) {
      const i = (y * a.width + x) * 4;
      for (let c = 0; c < 3; c++) sum += Math.abs(a.data[i + c] - b.data[i + c]);
      n += 3;
    }
  }
  return sum / n;
}

// Small bright specks (sparkles, motes): pixels at least `lift` brighter than
// every pixel 3 px away, within `radii` core radii of the centre, away from
// the face and from the bright rim.
export function specks(img, box, radii, lift) {
  const r = (box.w / 2) * radii;
  const rim = [box.w / 2 * 0.88, box.w / 2 * 1.28];
  const face = [box.cx - box.w * 0.35, box.cy - box.h * 0.3, box.cx + box.w * 0.35, box.cy + box.h * 0.3];
  const lum = (x, y) => {
    const [pr, pg, pb, pa] = pixel(img, x, y);
    return luma(pr, pg, pb) * (pa / 255);
  };
  let n = 0;
  for (let y = 3; y < img.height - 3; y++) {
    for (let x = 3; x < img.width - 3; x++) {
      const d = Math.hypot(x - box.cx, y - box.cy);
      if (d > r || (d > rim[0] && d < rim[1])) continue;
      if (x > face[0] && x < face[2] && y > face[1] && y < face[3]) continue;
      const l = lum(x, y);
      const around = Math.max(lum(x - 3, y), lum(x + 3, y), lum(x, y - 3), lum(x, y + 3));
      if (l - around > lift) n++;
    }
  }
  return n;
}
