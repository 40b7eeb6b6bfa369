// The public page object, the door through which outside sources and the
// panels reach the scene.

import { setGaze } from './gaze.js';
import { skinName, applySkin, cycleSkin } from './skins.js';
import { say } from './bubble.js';
import {
  recovery, themeName, FOCUS, LAP_PACE, opacityActive,
  setRecovery, applyTheme, applyFocus, setLapPace, setOpacityActive, setUiOpen,
} from './mood.js';
import { frozen } from './window-cache.js';
import { setFrozen, toggleFrozen } from './pin.js';
import { petChatWindow } from './sizing.js';
import { scheduleFetch } from './brief.js';
import { onGesture } from './gestures.js';
import { takeReading } from './wearable-reading.js';
import { remindNow } from './reminders.js';
import { pauseNudges } from './nudge-gate.js';
import { feedCalendar } from './calendar.js';

function getLook() {
  return {
    skin: skinName,
    theme: themeName,
    frozen,
    focus: FOCUS,
    lapPace: LAP_PACE,
    opacity: opacityActive,
    recovery,
  };
}

// The members in the order their owners document them.
export function createPublicApi() {
  return {
    setGaze,
    onGesture,
    cycleSkin,
    say,
    setFrozen,
    toggleFrozen,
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
    petChatWindow,
    getLook,
    feed: takeReading,
    feedCalendar,
    remindNow,
    pauseNudges,
  };
}
