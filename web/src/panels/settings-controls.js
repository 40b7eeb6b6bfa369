// The settings card's controls: each change goes through one member of
// window.Pemi (each guarded; without the public object the controls change
// nothing), and after every click the controls show the outcome.

import { syncFromState } from './settings-sync.js';

const byId = (id) => document.getElementById(id);

function call(member, ...args) {
  const fn = (window.Pemi || {})[member];
  if (typeof fn === 'function') fn(...args);
}

export function installSettingsControls() {
  onChoice(byId('psetShapes'), 'skin', 'applySkin');
  onChoice(byId('psetThemes'), 'theme', 'applyTheme');
  onChoice(byId('psetFocus'), 'focus', 'applyFocus');
  onChoice(byId('psetPace'), 'pace', 'setLapPace');
  installSliders();
  const pin = byId('psetPin');
  pin.addEventListener('click', () => {
    call('setFrozen', !pin.classList.contains('on'));
    syncFromState();
  });
}

// One listener per row: a click on a button carrying `attr` calls `member`
// with its value.
function onChoice(row, attr, member) {
  row.addEventListener('click', (e) => {
    const button = e.target instanceof Element ? e.target.closest(`[data-${attr}]`) : null;
    if (!button || !row.contains(button)) return;
    call(member, button.dataset[attr]);
    syncFromState();
  });
}

function installSliders() {
  const recRange = byId('psetRec');
  const opacityRange = byId('psetOpacity');
  recRange.addEventListener('input', () => {
    const value = parseInt(recRange.value, 10) || 0;
    byId('psetRecVal').textContent = String(value);
    call('setRecovery', value);
  });
  opacityRange.addEventListener('input', () => {
    const parsed = parseInt(opacityRange.value, 10);
    const percent = Number.isNaN(parsed) ? 100 : parsed;
    byId('psetOpacityVal').textContent = percent + '%';
    call('setOpacity', percent / 100);
  });
}
