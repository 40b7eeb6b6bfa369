import { test } from 'node:test';
import assert from 'node:assert/strict';
import { bubbleDuration, visibleRect, bubbleMaxWidth, bubblePosition } from '../../web/src/lib/bubble-layout.js';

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

test('the bubble is no wider than the visible rectangle, so a long line wraps inside it', () => {
  const mon = { x: 0, y: 0, w: 1280, h: 800 };
  const rows = [
    ['browser', null, 262],
    ['shell, fully on screen', { win: { x: 400, y: 200 }, mon, scale: 1 }, 262],
    // Tucked bottom-right on a 1280 × 800 screen: 224 px of the window on screen.
    ['shell, tucked bottom-right', { win: { x: 1280 - 44 - 180, y: 800 - 44 - 210 }, mon, scale: 1 }, 208],
    ['shell, tucked at 2x', { win: { x: 1280 - 88 - 360, y: 800 - 88 - 420 }, mon, scale: 2 }, 208],
    ['shell, tucked left, fractional: never wider', { win: { x: 44 - 180.4, y: 200 }, mon, scale: 1 }, 207],
    ['shell, almost wholly off screen', { win: { x: 1275, y: 200 }, mon, scale: 1 }, 0],
  ];
  for (const [name, shell, want] of rows) assert.equal(bubbleMaxWidth(visibleRect(360, 420, shell), 262), want, name);
  // Wrapped to that width, the bubble's right edge keeps 8 px inside the screen.
  const rect = visibleRect(360, 420, { win: { x: 1056, y: 546 }, mon, scale: 1 });
  const bw = bubbleMaxWidth(rect, 262);
  const { left } = bubblePosition({ cx: 180, orbTop: 150, orbBot: 290, bw, bh: 90, rect });
  assert.equal(1056 + left + bw, 1280 - 8);
});
