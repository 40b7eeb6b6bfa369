import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  centreOnMonitor, tuckTarget, cornerTarget, throwVelocity, throwStep, chatOnMonitor, monitorUnder,
  tuckedEdges, retuckTarget, centreOnAny,
} from '../../web/src/lib/window-geometry.js';

const MON = { x: 0, y: 0, w: 1920, h: 1080 };
const SIDE = { x: 1920, y: 200, w: 1280, h: 720 }; // a second monitor away from (0, 0)
const PET = { w: 360, h: 420 };

test('the centre stays on the monitor, exactly on its edge at most', () => {
  const rows = [
    [MON, { x: -500, y: 100 }, { x: -180, y: 100 }],
    [MON, { x: 1900, y: 900 }, { x: 1740, y: 870 }],
    [MON, { x: 500, y: -400 }, { x: 500, y: -210 }],
    [SIDE, { x: 1000, y: -50 }, { x: 1740, y: -10 }],
    [SIDE, { x: 3500, y: 2000 }, { x: 3020, y: 710 }],
  ];
  for (const [mon, pos, want] of rows) assert.deepEqual(centreOnMonitor(pos, PET, mon), want, JSON.stringify(pos));
});

test('a tuck pulls the centre 44 px inside an edge within 150 px of it, corners too', () => {
  const centreAt = (cx, cy) => ({ x: cx - 180, y: cy - 210 });
  const rows = [
    // monitor, centre, scale, expected centre after the tuck
    [MON, [149, 500], 1, [44, 500]],
    [MON, [150, 500], 1, [150, 500]],
    [MON, [1920 - 149, 500], 1, [1876, 500]],
    [MON, [100, 60], 1, [44, 44]],
    [MON, [1800, 1000], 1, [1876, 1036]],
    [MON, [960, 540], 1, [960, 540]],
    [MON, [299, 500], 2, [88, 500]],
    [MON, [300, 500], 2, [300, 500]],
    [SIDE, [1920 + 100, 200 + 700], 1, [1964, 876]],
  ];
  for (const [mon, [cx, cy], scale, [wx, wy]] of rows) {
    assert.deepEqual(tuckTarget(centreAt(cx, cy), PET, mon, scale), centreAt(wx, wy), `${cx},${cy} at ${scale}`);
  }
  assert.deepEqual(cornerTarget(PET, MON, 1), { x: 1920 - 180 - 44, y: 1080 - 210 - 44 });
  assert.deepEqual(cornerTarget({ w: 720, h: 840 }, SIDE, 2), { x: 3200 - 360 - 88, y: 920 - 420 - 88 });
});

test('a throw starts above 0.8 px a frame, capped at 90, and bounces back at 0.6', () => {
  assert.equal(throwVelocity({ x: 0.5, y: 0.5 }, 1), null, 'a slow release never throws');
  assert.equal(throwVelocity({ x: 0.39, y: 0 }, 2), null);
  assert.deepEqual(throwVelocity({ x: 100, y: -3 }, 1), { x: 90, y: -3 });
  assert.deepEqual(throwVelocity({ x: 10, y: -60 }, 2), { x: 20, y: -90 });

  const s = { x: 1500, y: 300, vx: 90, vy: 0 };
  const hits = [];
  for (let i = 0; i < 4; i++) hits.push(throwStep(s, PET, MON));
  assert.deepEqual(hits, [false, false, true, false]);
  const maxX = 1920 - 180;
  assert.ok(s.x < maxX, 'it has come back off the edge');
  // Right after the hit the velocity was reversed at 0.6 of its speed.
  const t = { x: maxX - 1, y: 300, vx: 50, vy: 0 };
  assert.equal(throwStep(t, PET, MON), true);
  assert.equal(t.x, maxX);
  assert.ok(Math.abs(t.vx - -0.6 * 50 * 0.94) < 1e-9, String(t.vx));
});

test('the chat window keeps 10 px inside the monitor and 30 px below its top', () => {
  const CHAT = { w: 380, h: 560 };
  const rows = [
    [MON, 1, { x: 1800, y: 900 }, { x: 1530, y: 510 }],
    [MON, 1, { x: 600, y: -100 }, { x: 600, y: 30 }],
    [MON, 2, { x: 3000, y: 900 }, { x: 1920 - 380 - 20, y: 1080 - 560 - 20 }],
    [SIDE, 1, { x: 1900, y: 100 }, { x: 1930, y: 230 }],
    [{ x: 0, y: 0, w: 300, h: 400 }, 1, { x: 50, y: 50 }, { x: 10, y: 30 }],
  ];
  for (const [mon, scale, pos, want] of rows) assert.deepEqual(chatOnMonitor(pos, CHAT, mon, scale), want, JSON.stringify(pos));
});

test('a dragged centre moves onto the monitor that holds it, else stays on the nearest', () => {
  const monitors = [MON, SIDE];
  const rows = [
    [[500, 500], MON, MON],
    [[1920, 500], MON, MON], // on the shared edge: the current monitor keeps it
    [[1950, 500], MON, SIDE], // carried across
    [[1950, 100], MON, MON], // beside the second monitor's top: back to the nearest
    [[1900, 500], SIDE, MON],
    [[5000, 5000], SIDE, SIDE],
  ];
  for (const [[cx, cy], current, want] of rows) assert.equal(monitorUnder(cx, cy, current, monitors), want, `${cx},${cy}`);
  assert.equal(monitorUnder(5000, 0, MON, []), MON, 'without a list of monitors, the current one');
});

test('after a monitor change a tucked window tucks again against the same edges; only a centre on no monitor is lost', () => {
  const centreAt = (cx, cy) => ({ x: cx - 180, y: cy - 210 });
  const BIG = { x: 0, y: 0, w: 2560, h: 1440 };
  const rows = [
    // centre before, scale, edges it was tucked against, its centre after MON became BIG
    [[1876, 1036], 1, { x: 'right', y: 'bottom' }, [2516, 1396]],
    [[1876, 500], 1, { x: 'right', y: null }, [2516, 500]],
    [[44, 44], 1, { x: 'left', y: 'top' }, [44, 44]],
    [[700, 1035], 1, { x: null, y: 'bottom' }, [700, 1396]], // a tuck's easing stops within a pixel
    [[1832, 992], 2, { x: 'right', y: 'bottom' }, [2472, 1352]],
    [[960, 540], 1, null, null],
    [[1876, 1030], 1, { x: 'right', y: null }, [2516, 1030]],
    [[1880, 1040], 1, null, null], // 4 px off a tuck is a window put there, not tucked
  ];
  for (const [[cx, cy], scale, edges, after] of rows) {
    const name = `${cx},${cy} at ${scale}`;
    assert.deepEqual(tuckedEdges(centreAt(cx, cy), PET, MON, scale), edges, name);
    if (edges) assert.deepEqual(retuckTarget(centreAt(cx, cy), PET, BIG, scale, edges), centreAt(...after), name);
  }
  // Tucked right on a monitor that shrank below it: kept on the monitor.
  assert.deepEqual(retuckTarget(centreAt(1876, 1036), PET, { x: 0, y: 0, w: 1280, h: 720 }, 1, { x: 'right', y: null }),
    centreAt(1236, 720));

  const onAny = [
    [[1876, 1036], [MON], true],
    [[1920, 1080], [MON], true], // on the edge itself
    [[2200, 400], [MON], false],
    [[2200, 400], [MON, SIDE], true],
    [[2200, 100], [MON, SIDE], false], // above the second monitor, beside the first
  ];
  for (const [[cx, cy], monitors, on] of onAny) assert.equal(centreOnAny(centreAt(cx, cy), PET, monitors), on, `${cx},${cy}`);
});
