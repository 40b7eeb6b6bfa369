// Test builds only (build flag --debug-hooks; normal builds drop this): a
// read-only view of every module's state under the names the modules use, so
// the tests can look inside, and one setting they may change: the stroll's
// wait (setPatrolAfter). Nothing in the page reads the view.

import * as modes from './modes.js';
import * as renderer from './renderer.js';
import * as body from './body.js';
import * as skins from './skins.js';
import * as face from './face.js';
import * as particles from './particles.js';
import * as mood from './mood.js';
import * as presence from './presence.js';
import * as bubble from './bubble.js';
import * as brief from './brief.js';
import * as greeting from './greeting.js';
import * as hint from './hint.js';
import * as pointer from './pointer.js';
import * as gaze from './gaze.js';
import * as drag from './drag.js';
import * as windowCache from './window-cache.js';
import * as sizing from './sizing.js';
import * as patrol from './patrol.js';
import * as nudgeGate from './nudge-gate.js';
import * as calendar from './calendar.js';
import * as activity from './activity.js';
import * as desktopState from './desktop-state.js';
import { impulses } from './impulses.js';

const OWNERS = [
  modes, renderer, body, skins, face, particles, mood, presence, bubble, brief, greeting, hint, pointer, gaze, drag,
  windowCache, sizing, patrol, nudgeGate, calendar, activity, desktopState,
];

export function publishDebugView() {
  const view = {};
  // A name owned twice would make the view ambiguous: defining it again throws.
  const expose = (name, read) => Object.defineProperty(view, name, { get: read, enumerable: true });
  for (const owner of OWNERS) {
    for (const name of Object.keys(owner)) {
      if (typeof owner[name] !== 'function') expose(name, () => owner[name]);
    }
  }
  for (const name of Object.keys(impulses)) expose(name, () => impulses[name]);
  Object.defineProperty(window, '__PEMI_DEBUG__', { value: Object.freeze({ S: view, setPatrolAfter: patrol.setPatrolAfter }) });
}
