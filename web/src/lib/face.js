// Pemi's face: what it looks like for a face record, when it must be redrawn,
// and the grin timer.

export const FACE_W = 256;
export const FACE_H = 220;
const CX = 128;
const CY = 96;
const EX = 40;
const INK = '#0B0C0E';
const HIGHLIGHT = 'rgba(230,231,234,0.85)';
const PI = Math.PI;
const SIDES = [-1, 1];

function arcStroke(fx, x, y, r, from, to, width) {
  fx.lineWidth = width;
  fx.beginPath();
  fx.arc(x, y, r, from * PI, to * PI);
  fx.stroke();
}

function lineStroke(fx, x0, y0, x1, y1) {
  fx.lineWidth = 6;
  fx.beginPath();
  fx.moveTo(x0, y0);
  fx.lineTo(x1, y1);
  fx.stroke();
}

function fillEllipse(fx, x, y, rx, ry, colour) {
  fx.fillStyle = colour;
  fx.beginPath();
  fx.ellipse(x, y, rx, ry, 0, 0, PI * 2);
  fx.fill();
}

// Paints two eyes and a mouth for the exact (unquantised) face values onto a
// cleared 2D context.
export function paintFace(fx, face) {
  const yawning = face.yawn > 0.15;
  const happy = face.happy > 0.5;
  const thinking = face.think > 0.5 && !happy && !yawning;
  // While the brief loads the eyes drift up and right whatever the pointer does.
  const gx = thinking ? 4 : face.lookX * 9;
  const gy = thinking ? -8 : face.lookY * 7;

  fx.clearRect(0, 0, FACE_W, FACE_H);
  fx.strokeStyle = INK;
  fx.lineCap = 'round';

  for (const s of SIDES) {
    const x = CX + s * EX + gx;
    const y = CY + gy + face.sleepy * 6;
    if (yawning) {
      arcStroke(fx, x, y + 7, 13, 1.12, 1.88, 9);
    } else if (happy) {
      arcStroke(fx, x, y + 8, 15, 1.15, 1.85, 10);
    } else {
      let h = Math.max(2, 24 * face.open * (1 - face.sleepy * 0.55));
      if (thinking) h *= 0.7;
      fillEllipse(fx, x, y, 15, h, INK);
      fx.fillStyle = HIGHLIGHT;
      fx.beginPath();
      fx.arc(x - 5, y - 7, 3.2, 0, PI * 2);
      fx.fill();
    }
  }

  // The mouth follows part of the vertical gaze but not the sleepy droop.
  const my = CY + 46 + gy * 0.4;
  const mx = CX + gx;
  if (yawning) {
    fillEllipse(fx, mx, my + 4, 13, 8 + 12 * face.yawn, INK);
  } else if (happy) {
    arcStroke(fx, mx, my - 4, 20, 0.12, 0.88, 6);
  } else if (thinking) {
    lineStroke(fx, mx - 8, my, mx + 8, my);
  } else if (face.sleepy > 0.4) {
    lineStroke(fx, mx - 11, my, mx + 11, my);
  } else {
    fx.lineWidth = 6;
    fx.beginPath();
    fx.moveTo(mx - 14, my);
    fx.quadraticCurveTo(mx, my + 11 * face.emote, mx + 14, my);
    fx.stroke();
  }
}

// The face is redrawn only when this key changes. Truncation toward zero keeps
// tiny jitters around rest (|gaze| < 1/24, others < 1/16) on the same key.
export function faceKey(face) {
  // `${-0}` is "0", so values truncated from just below zero share the key of rest.
  return `${Math.trunc(face.open * 16)},${Math.trunc(face.lookX * 24)},${Math.trunc(face.lookY * 24)},` +
    `${Math.trunc(face.sleepy * 16)},${Math.trunc(face.yawn * 16)},${face.happy > 0.5 ? 1 : 0},` +
    `${face.think > 0.5 ? 1 : 0},${Math.trunc(face.emote * 16)}`;
}

export const GRIN_MS = 900;

// Every grin starts its own end timer and none is cancelled, so the earliest
// pending timer ends whatever grin is showing then.
export function createGrin(face, startTimer) {
  return function grin(ms) {
    face.happy = 1;
    startTimer(() => {
      face.happy = 0;
    }, ms || GRIN_MS);
  };
}
