import { test } from 'node:test';
import assert from 'node:assert/strict';
import { bubbleDuration, visibleRect, bubblePosition } from '../../web/src/lib/bubble-layout.js';

test('a line stays up 2600 ms + 45 ms per UTF-16 unit, at most 6500 ms', () => {
  const rows = [['x'.repeat(10), 3050], ['x'.repeat(86), 6470], ['x'.repeat(87), 6500], ['x'.repeat(200), 6500], ['✅📋', 2600 + 45 * 3]];
  for (const [text, ms] of rows) assert.equal(bubbleDuration(text), ms, `${text.length} units`);
});

test('visible rectangle: browser inset, and the shell narrowed to the monitor', () => {
  const mon = { x: 0, y: 0, w: 1920, h: 1080 };
  const rows = [
    ['browser', null, { left: 8, right: 352, top: 8, bottom: 412 }],
    ['shell, fully on screen', { win: { x: 800, y: 400 }, mon, scale: 1 }, { left: 8, right: 352, top: 34, bottom: 412 }],
    ['shell, right 100 px off screen', { win: { x: 1660, y: 400 }, mon, scale: 1 }, { left: 8, right: 252, top: 34, bottom: 412 }],
    ['shell at 2x, left and bottom off', { win: { x: -200, y: 600 }, mon, scale: 2 }, { left: 108, right: 352, top: 34, bottom: 232 }],
    ['shell, top off screen', { win: { x: 800, y: -100 }, mon, scale: 1 }, { left: 8, right: 352, top: 134, bottom: 412 }],
  ];
  for (const [name, shell, want] of rows) assert.deepEqual(visibleRect(360, 420, shell), want, name);
});

test('placement above the orb, below it near the top, pushed inside the rectangle', () => {
  const rect = { left: 8, right: 352, top: 34, bottom: 412 };
  const rows = [
    ['above, centred', { cx: 180, orbTop: 150, orbBot: 290, bw: 200, bh: 60 }, rect, { left: 80, top: 80 }],
    ['near the top it drops below', { cx: 180, orbTop: 90, orbBot: 230, bw: 200, bh: 60 }, rect, { left: 80, top: 240 }],
    ['right part off screen keeps 8 px inside', { cx: 240, orbTop: 150, orbBot: 290, bw: 200, bh: 60 },
      { ...rect, right: 252 }, { left: 52, top: 80 }],
    ['wider than the rectangle keeps its left edge', { cx: 180, orbTop: 150, orbBot: 290, bw: 262, bh: 60 },
      { ...rect, left: 108, right: 252 }, { left: 108, top: 80 }],
    ['taller than the room below keeps its top edge', { cx: 180, orbTop: 90, orbBot: 230, bw: 200, bh: 400 },
      rect, { left: 80, top: 34 }],
  ];
  for (const [name, orb, r, want] of rows) assert.deepEqual(bubblePosition({ ...orb, rect: r }), want, name);
});
