import { test, mock } from 'node:test';
import assert from 'node:assert/strict';
import { faceKey, paintFace, createGrin } from '../../web/src/lib/face.js';

const REST = { open: 1, lookX: 0, lookY: 0, sleepy: 0, yawn: 0, happy: 0, think: 0, emote: 0 };
const key = (patch) => faceKey({ ...REST, ...patch });

test('resting face key lists the eight drivers in order', () => {
  assert.equal(key({}), '16,0,0,0,0,0,0,0');
  assert.equal(key({ open: 0.5, lookX: 0.5, lookY: -0.5, sleepy: 0.25, yawn: 0.5, happy: 1, think: 1, emote: -0.5 }),
    '8,12,-12,4,8,1,1,-8');
});

test('small changes around a key truncate toward zero onto the same key', () => {
  const same = [
    [{ lookX: -0.04 }, { lookX: 0.04 }],
    [{ lookY: -1 / 24 + 1e-9 }, { lookY: 1 / 24 - 1e-9 }],
    [{ emote: -0.06 }, { emote: 0.06 }],
    [{ open: 0.999 }, { open: 0.94 }],
    [{ happy: 0.5 }, { happy: 0 }],
    [{ think: 0.5 }, { think: 0.1 }],
  ];
  for (const [a, b] of same) assert.equal(key(a), key(b), JSON.stringify([a, b]));
});

test('crossing a quantisation step changes the key', () => {
  const differ = [
    [{ lookX: 0.04 }, { lookX: 0.05 }],
    [{ lookX: -0.04 }, { lookX: -0.05 }],
    [{ sleepy: 0.06 }, { sleepy: 0.07 }],
    [{ yawn: 0 }, { yawn: 0.0625 }],
    [{ happy: 0.5 }, { happy: 0.51 }],
    [{ think: 0.5 }, { think: 0.51 }],
    [{ open: 1 }, { open: 0.99 }],
  ];
  for (const [a, b] of differ) assert.notEqual(key(a), key(b), JSON.stringify([a, b]));
});

// Records the shapes drawn, one entry per fill or stroke.
function recorder() {
  const shapes = [];
  let path = [];
  const ctx = {
    lineWidth: 1,
    fillStyle: '',
    strokeStyle: '',
    lineCap: 'butt',
    clearRect: () => shapes.push({ kind: 'clear' }),
    beginPath: () => (path = []),
    arc: (x, y, r, a0, a1) => path.push({ op: 'arc', x, y, r, a0: a0 / Math.PI, a1: a1 / Math.PI }),
    ellipse: (x, y, rx, ry) => path.push({ op: 'ellipse', x, y, rx, ry }),
    moveTo: (x, y) => path.push({ op: 'move', x, y }),
    lineTo: (x, y) => path.push({ op: 'line', x, y }),
    quadraticCurveTo: (qx, qy, x, y) => path.push({ op: 'quad', qx, qy, x, y }),
    fill: () => shapes.push({ kind: 'fill', colour: ctx.fillStyle, path }),
    stroke: () => shapes.push({ kind: 'stroke', width: ctx.lineWidth, colour: ctx.strokeStyle, cap: ctx.lineCap, path }),
  };
  return { ctx, shapes };
}

function draw(patch) {
  const { ctx, shapes } = recorder();
  paintFace(ctx, { ...REST, ...patch });
  assert.equal(shapes[0].kind, 'clear');
  const ink = shapes.filter((s) => s.colour === '#0B0C0E');
  return { eyes: ink.slice(0, 2).map((s) => s.path[0]), mouth: ink[2], highlights: shapes.filter((s) => String(s.colour).startsWith('rgba')) };
}
const close = (a, b) => Math.abs(a - b) < 1e-9;

test('open eyes: height, droop, gaze offset and highlight', () => {
  const cases = [
    [{}, { ry: 24, y: 96, x: [88, 168] }],
    [{ sleepy: 1 }, { ry: 10.8, y: 102, x: [88, 168] }],
    [{ open: 0 }, { ry: 2, y: 96, x: [88, 168] }],
    [{ lookX: 1, lookY: -1 }, { ry: 24, y: 89, x: [97, 177] }],
    [{ think: 1, lookX: -1, lookY: 1 }, { ry: 16.8, y: 88, x: [92, 172] }],
  ];
  for (const [patch, want] of cases) {
    const { eyes, highlights } = draw(patch);
    const label = JSON.stringify(patch);
    assert.deepEqual(eyes.map((e) => e.op), ['ellipse', 'ellipse'], label);
    assert.deepEqual(eyes.map((e) => e.x), want.x, label);
    for (const e of eyes) assert.ok(close(e.ry, want.ry) && e.rx === 15 && close(e.y, want.y), label);
    assert.deepEqual(highlights.map((h) => [h.path[0].x, h.path[0].y, h.path[0].r]), want.x.map((x) => [x - 5, want.y - 7, 3.2]), label);
  }
});

test('mouth picks the first matching rule', () => {
  const cases = [
    [{}, { op: 'quad', from: 114, to: 142, y: 142, qy: 142 }],
    [{ emote: 1 }, { op: 'quad', from: 114, to: 142, y: 142, qy: 153 }],
    [{ emote: -1, sleepy: 0.41 }, { op: 'line', from: 117, to: 139, y: 142 }],
    [{ think: 1, sleepy: 1 }, { op: 'line', from: 124, to: 140, y: 138.8 }],
    [{ happy: 1, think: 1 }, { op: 'arc', x: 128, y: 138, r: 20, a0: 0.12, a1: 0.88 }],
    [{ yawn: 0.5, happy: 1 }, { op: 'ellipse', x: 128, y: 146, rx: 13, ry: 14 }],
    [{ lookY: 1 }, { op: 'quad', from: 114, to: 142, y: 144.8, qy: 144.8 }],
  ];
  for (const [patch, want] of cases) {
    const { mouth } = draw(patch);
    const label = JSON.stringify(patch);
    const p = mouth.path;
    if (want.op === 'quad' || want.op === 'line') {
      assert.equal(mouth.kind, 'stroke', label);
      assert.equal(mouth.width, 6, label);
      assert.equal(p[1].op, want.op, label);
      assert.ok(close(p[0].x, want.from) && close(p[1].x, want.to) && close(p[0].y, want.y) && close(p[1].y, want.y), label);
      if (want.qy !== undefined) assert.ok(close(p[1].qy, want.qy), label);
    } else {
      const { op, ...geometry } = want;
      assert.equal(p[0].op, op, label);
      for (const [k, v] of Object.entries(geometry)) assert.ok(close(p[0][k], v), `${label} ${k}=${p[0][k]}`);
    }
  }
});

test('yawning and grinning eyes are round-capped arches; the yawn wins', () => {
  const cases = [
    [{ yawn: 0.16, happy: 1, think: 1 }, { width: 9, r: 13, dy: 7, a0: 1.12, a1: 1.88 }],
    [{ happy: 1, think: 1, sleepy: 1 }, { width: 10, r: 15, dy: 8 + 6, a0: 1.15, a1: 1.85 }],
  ];
  for (const [patch, want] of cases) {
    const { ctx, shapes } = recorder();
    paintFace(ctx, { ...REST, ...patch });
    const arches = shapes.filter((s) => s.kind === 'stroke' && s.width === want.width);
    assert.equal(arches.length, 2, JSON.stringify(patch));
    assert.equal(shapes.filter((s) => String(s.colour).startsWith('rgba')).length, 0, 'no highlight on shut eyes');
    for (const a of arches) {
      const arc = a.path[0];
      assert.equal(a.cap, 'round');
      assert.ok(arc.r === want.r && close(arc.y, 96 + want.dy) && close(arc.a0, want.a0) && close(arc.a1, want.a1), JSON.stringify(arc));
    }
  }
});

test('grins end at the earliest pending timer, 900 ms by default', () => {
  mock.timers.enable({ apis: ['setTimeout'] });
  try {
    const scripts = [
      { calls: [[0, undefined]], endsAt: 900 },
      { calls: [[0, 0]], endsAt: 900 },
      { calls: [[0, 1300], [200, undefined]], endsAt: 1100 },
      { calls: [[0, 900], [500, 1300]], endsAt: 900 },
    ];
    for (const { calls, endsAt } of scripts) {
      const face = { happy: 0 };
      const grin = createGrin(face, setTimeout);
      let clock = 0;
      for (const [at, ms] of calls) {
        mock.timers.tick(at - clock);
        clock = at;
        grin(ms);
      }
      mock.timers.tick(endsAt - 1 - clock);
      assert.equal(face.happy, 1, `still grinning before ${endsAt}`);
      mock.timers.tick(1);
      assert.equal(face.happy, 0, `ended at ${endsAt}`);
      mock.timers.tick(2000);
    }
  } finally {
    mock.timers.reset();
  }
});
