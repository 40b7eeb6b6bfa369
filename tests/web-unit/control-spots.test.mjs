import { test } from 'node:test';
import assert from 'node:assert/strict';
import { onScreenPart, controlSpots, CONTROL_SIZE } from '../../web/src/lib/control-spots.js';
import { tuckTarget } from '../../web/src/lib/window-geometry.js';

const MON = { x: 0, y: 0, w: 1920, h: 1080 };
const SIDE = { x: 1920, y: 200, w: 1280, h: 720 }; // a second monitor away from (0, 0)

// The window (physical pixels) after a tuck from a centre near the named
// edges; the page is w × h CSS pixels.
function tuckedAt(where, { w = 360, h = 420, scale = 1, mon = MON } = {}) {
  const size = { w: w * scale, h: h * scale };
  const cx = { left: mon.x + 60, right: mon.x + mon.w - 60, mid: mon.x + mon.w / 2 }[where.x];
  const cy = { top: mon.y + 60, bottom: mon.y + mon.h - 60, mid: mon.y + mon.h / 2 }[where.y];
  const win = tuckTarget({ x: cx - size.w / 2, y: cy - size.h / 2 }, size, mon, scale);
  return { w, h, part: onScreenPart(w, h, { win, mon, scale }) };
}

const spotNames = (s) => (s ? [s.launcher.spot, s.gear.spot] : null);

test('tucked, the launcher and the gear take the spots on the screen; elsewhere the stylesheet places them', () => {
  const rows = [
    // tucked against, options, [launcher, gear] or null for the stylesheet's
    [{ x: 'mid', y: 'mid' }, {}, null],
    [{ x: 'mid', y: 'bottom' }, {}, null],
    [{ x: 'right', y: 'bottom' }, {}, ['topLeft', 'topMiddle']], // where every start tucks
    [{ x: 'right', y: 'mid' }, {}, ['topLeft', 'topMiddle']],
    [{ x: 'left', y: 'mid' }, {}, ['topMiddle', 'topRight']],
    [{ x: 'left', y: 'bottom' }, {}, ['topMiddle', 'topRight']],
    [{ x: 'mid', y: 'top' }, {}, ['bottomLeft', 'bottomRight']],
    [{ x: 'right', y: 'top' }, {}, ['bottomLeft', 'bottomMiddle']],
    [{ x: 'left', y: 'top' }, {}, ['bottomMiddle', 'bottomRight']],
    [{ x: 'right', y: 'bottom' }, { scale: 2 }, ['topLeft', 'topMiddle']],
    [{ x: 'left', y: 'top' }, { mon: SIDE }, ['bottomMiddle', 'bottomRight']],
    [{ x: 'right', y: 'mid' }, { w: 640, h: 747 }, ['topLeft', 'topMiddle']],
  ];
  for (const [where, opts, want] of rows) {
    const { w, h, part } = tuckedAt(where, opts);
    assert.deepEqual(spotNames(controlSpots(w, h, part)), want, `${where.x} ${where.y} ${JSON.stringify(opts)}`);
  }
  assert.equal(controlSpots(360, 420, null), null, 'nothing known of the screen: the stylesheet places them');
});

test('every tucked spot lies wholly on the screen, clear of the other control and inside the orb\'s clickable circle', () => {
  const inCircle = (s, w, h) => {
    const r = 0.42 * Math.min(w, h);
    const far = (a, c) => Math.max(Math.abs(a - c), Math.abs(a + CONTROL_SIZE - c));
    return Math.hypot(far(s.left, w / 2), far(s.top, h / 2)) <= r;
  };
  const overlap = (a, b) => Math.abs(a.left - b.left) < CONTROL_SIZE && Math.abs(a.top - b.top) < CONTROL_SIZE;
  for (const w of [200, 280, 360, 500, 640]) {
    const h = Math.round(w / (360 / 420));
    for (const x of ['left', 'mid', 'right']) {
      for (const y of ['top', 'mid', 'bottom']) {
        const { part } = tuckedAt({ x, y }, { w, h });
        const spots = controlSpots(w, h, part);
        if (!spots) continue;
        const label = `${w}×${h} ${x} ${y}`;
        for (const s of [spots.launcher, spots.gear]) {
          assert.ok(s.left >= part.left && s.left + CONTROL_SIZE <= part.right, `${label}: ${s.spot} across`);
          assert.ok(s.top >= part.top && s.top + CONTROL_SIZE <= part.bottom, `${label}: ${s.spot} down`);
          assert.ok(inCircle(s, w, h), `${label}: ${s.spot} in the clickable circle`);
        }
        assert.ok(!overlap(spots.launcher, spots.gear), `${label}: apart`);
      }
    }
  }
});

test('the part on the screen is the window less what lies beyond the monitor, a margin and, at the top, a menu bar', () => {
  // Tucked bottom-right at scale 1: the screen's edges cross the window at x 224 and y 254.
  const part = onScreenPart(360, 420, { win: { x: 1920 - 224, y: 1080 - 254 }, mon: MON, scale: 1 });
  assert.deepEqual(part, { left: 0, right: 216, top: 0, bottom: 246 });
  // Tucked top-left at scale 2: 272 physical pixels (136 CSS) lie beyond the left edge, 332 (166) above the top.
  const topLeft = onScreenPart(360, 420, { win: { x: -272, y: -332 }, mon: MON, scale: 2 });
  assert.deepEqual(topLeft, { left: 144, right: 360, top: 200, bottom: 420 });
});

test('in a window too small for two spots apart, the gear still sits on the screen, as far from the launcher as it can', () => {
  const { w, h, part } = tuckedAt({ x: 'right', y: 'bottom' }, { w: 180, h: 210 });
  const spots = controlSpots(w, h, part);
  assert.deepEqual(spotNames(spots), ['topLeft', 'topMiddle']);
  assert.ok(spots.gear.left + CONTROL_SIZE <= part.right, 'the gear on the screen');
});
