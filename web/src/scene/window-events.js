// What the shell tells the page about its window: the monitors changed (one
// was removed, or the layout or resolution changed), the window manager put
// the window elsewhere than the page asked (GNOME keeps windows wholly on
// screen), the window came back after stepping aside, or the user asked for a
// reset from the command line. Either way the pet must not stay lost, nor the
// page's model of the window wrong.

import { frozen, winPos, winSize, monBounds, monitors, shellScale, shellRefresh, moveWinTo } from './window-cache.js';
import { setFrozen } from './pin.js';
import { resetPatrol } from './patrol.js';
import { bump } from './activity.js';
import { bringBack, chatWinPrevW, resetWinSize } from './sizing.js';
import { centreOnAny, tuckedEdges, retuckTarget } from '../lib/window-geometry.js';

export function installWindowEvents() {
  window.addEventListener('pemi:monitors-changed', onMonitorsChanged);
  // Back from stepping aside or hiding: the monitors may have changed meanwhile
  // (a full-screen game may change the resolution), and the window model is
  // stale either way.
  window.addEventListener('pemi:shown', onMonitorsChanged);
  window.addEventListener('pemi:window-placed', () => shellRefresh());
  window.addEventListener('pemi:reset', () => {
    if (frozen) setFrozen(false);
    resetWinSize();
  });
}

// A monitor came or went, changed its resolution, or woke up. Only a window
// whose centre is on no monitor is brought back to its corner; otherwise a
// pinned pet stays exactly where it is, and a tucked one tucks again against
// its monitor's edges, which may have moved. The stroll sets off afresh from
// wherever the window then is. An open chat stays wholly on its monitor.
function onMonitorsChanged() {
  resetPatrol();
  const edges = winPos && monBounds && chatWinPrevW === null ? tuckedEdges(winPos, winSize, monBounds, shellScale) : null;
  shellRefresh().then(() => {
    if (!winPos || !monBounds) return;
    const present = monitors.length > 0 ? monitors : [monBounds];
    if (!centreOnAny(winPos, winSize, present)) {
      // Back in its corner it rests: an idle stroll waits its full delay.
      bump();
      bringBack();
    } else if (chatWinPrevW !== null) {
      bringBack(); // the chat size stays wholly on the monitor
    } else if (edges && !frozen) {
      const to = retuckTarget(winPos, winSize, monBounds, shellScale, edges);
      moveWinTo(to.x, to.y);
    }
  });
}
