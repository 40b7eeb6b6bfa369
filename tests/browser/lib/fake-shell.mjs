// A stand-in for the desktop shell's bridge, for the page's window
// choreography on Chromium's fake clock: a window on a desktop of monitors,
// answering the bridge's queries in physical pixels and taking its setters the
// way the shell does (positions in physical pixels, sizes in logical ones).
// Installed as an init script before the page's own:
//
//   initScripts: [fakeShell], with the window in `window.__fakeShellSetup`
//   set by the companion script from `shellSetup({ ... })`.
//
// Tests read and change it through `window.__fakeShell` (see below).

// The desktop before the page starts: monitors in physical pixels, the
// window's position and logical size, and the scale factor.
export function shellSetup({
  monitors = [{ x: 0, y: 0, w: 1920, h: 1080 }],
  position = { x: 1000, y: 500 },
  size = { w: 360, h: 420 },
  scale = 1,
} = {}) {
  return [(setup) => {
    window.__fakeShellSetup = setup;
  }, { monitors, position, size, scale }];
}

// Runs in the page before its scripts.
export function fakeShell() {
  const setup = window.__fakeShellSetup;
  const shell = {
    monitors: setup.monitors,
    scale: setup.scale,
    x: setup.position.x,
    y: setup.position.y,
    w: setup.size.w * setup.scale,
    h: setup.size.h * setup.scale,
    moves: [], // every position the page sent
    sizes: [], // every size the page asked for (logical)
    interactive: [], // every set_interactive
  };
  window.__fakeShell = shell;

  const monitorOf = () => {
    const cx = shell.x + shell.w / 2;
    const cy = shell.y + shell.h / 2;
    const distance = (m) => Math.hypot(
      Math.max(m.x - cx, 0, cx - (m.x + m.w)), Math.max(m.y - cy, 0, cy - (m.y + m.h)));
    return shell.monitors.reduce((best, m) => (distance(m) < distance(best) ? m : best), shell.monitors[0]);
  };
  const later = (value) => Promise.resolve(value);
  const asBridge = (m) => m && { name: 'fake', position: { x: m.x, y: m.y }, size: { width: m.w, height: m.h }, scaleFactor: shell.scale };
  const handle = Object.freeze({
    label: 'pemi',
    scaleFactor: () => later(shell.scale),
    outerPosition: () => later({ x: shell.x, y: shell.y }),
    outerSize: () => later({ width: shell.w, height: shell.h }),
    currentMonitor: () => later(asBridge(monitorOf())),
    availableMonitors: () => later(shell.monitors.map(asBridge)),
    setPosition: (x, y) => {
      shell.x = x;
      shell.y = y;
      shell.moves.push([x, y]);
      return later(null);
    },
    setSize: (width, height) => {
      shell.w = width * shell.scale;
      shell.h = height * shell.scale;
      shell.sizes.push([width, height]);
      return later(null);
    },
  });
  Object.defineProperty(window, '__PEMI__', {
    value: Object.freeze({
      window: Object.freeze({ getCurrent: () => handle }),
      invoke: (command, args) => {
        if (command === 'set_interactive') shell.interactive.push(args.on);
        return later(null);
      },
    }),
  });
}

// The window's geometry as the fake shell holds it (physical pixels).
export function shellWindow(page) {
  return page.evaluate(() => {
    const s = window.__fakeShell;
    return { x: s.x, y: s.y, w: s.w, h: s.h, cx: s.x + s.w / 2, cy: s.y + s.h / 2 };
  });
}
