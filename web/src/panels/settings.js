// The settings card behind the gear: recovery, shape, colour, focus with the
// lap pace, presence and the pin. It keeps nothing but whether it is open
// (settings-card): the controls show what window.Pemi's getLook reports
// (settings-sync), synchronised at every opening and after every click on a
// control, and each change goes through a member of window.Pemi
// (settings-controls). Pet mode comes from body.pet.

import { installSettingsControls } from './settings-controls.js';
import { installSettingsCard } from './settings-card.js';
import { syncFromState } from './settings-sync.js';

export function startSettings() {
  installSettingsControls();
  installSettingsCard();
  syncFromState();
}
