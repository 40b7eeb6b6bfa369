// The settings card's controls show what window.Pemi's getLook reports (the
// fallback look without it); nothing here is kept between two syncs.

const FALLBACK = { skin: 'orb', theme: 'jade', focus: 'recovery', lapPace: 'minute' };

const byId = (id) => document.getElementById(id);

export function syncFromState() {
  const pemi = window.Pemi || {};
  const look = typeof pemi.getLook === 'function' ? pemi.getLook() : {};
  mark(byId('psetShapes'), 'skin', look.skin ?? FALLBACK.skin);
  mark(byId('psetThemes'), 'theme', look.theme ?? FALLBACK.theme);
  const focus = look.focus ?? FALLBACK.focus;
  mark(byId('psetFocus'), 'focus', focus);
  const pace = byId('psetPace');
  pace.classList.toggle('hide', focus !== 'motion');
  mark(pace, 'pace', look.lapPace ?? FALLBACK.lapPace);
  if (typeof look.recovery === 'number') showRecovery(look.recovery);
  if (typeof look.opacity === 'number') showPresence(Math.round(look.opacity * 100));
  const pinned = look.frozen === true;
  const pin = byId('psetPin');
  pin.classList.toggle('on', pinned);
  pin.setAttribute('aria-checked', String(pinned));
}

function mark(row, attr, value) {
  for (const button of row.querySelectorAll(`[data-${attr}]`)) {
    button.classList.toggle('sel', button.dataset[attr] === value);
  }
}

function showRecovery(value) {
  byId('psetRec').value = String(value);
  byId('psetRecVal').textContent = String(value);
}

function showPresence(percent) {
  byId('psetOpacity').value = String(percent);
  byId('psetOpacityVal').textContent = percent + '%';
}
