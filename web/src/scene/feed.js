// The public page object, the door through which outside sources and the
// panels reach the scene. Fed data, the calendar, gestures and ambient nudges
// are seams still; the members whose behaviour exists are published.

import { S } from './state.js';
import { setGaze } from './pointer.js';
import { applySkin, cycleSkin } from './skins.js';
import { say } from './bubble.js';
import { setRecovery, applyTheme, applyFocus, setLapPace, setOpacityActive } from './mood.js';
import { scheduleFetch } from './brief.js';
import { bump } from './activity.js';

export function initFeed() {}
export function scheduleReminder() {}

function setUiOpen(open) {
  S.uiOpen = Boolean(open);
  if (S.uiOpen) bump();
}

function getLook() {
  return {
    skin: S.skinName,
    theme: S.themeName,
    frozen: S.frozen,
    focus: S.FOCUS,
    lapPace: S.LAP_PACE,
    opacity: S.opacityActive,
    recovery: S.recovery,
  };
}

export function createPublicApi() {
  return {
    setGaze,
    cycleSkin,
    say,
    applySkin,
    applyTheme,
    applyFocus,
    setLapPace,
    setOpacity: setOpacityActive,
    setRecovery(r) {
      setRecovery(r);
      scheduleFetch();
    },
    setUiOpen,
    getLook,
  };
}
