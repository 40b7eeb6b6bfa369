// The settings card behind the gear: recovery, shape, colour, focus with the
// lap pace, presence and the pin. It keeps nothing but whether it is open:
// the controls show what window.Pemi's getLook reports, synchronised at
// every opening and after every click on a control, and each change goes
// through a member of window.Pemi (each guarded; without the public object
// the controls change nothing). Pet mode comes from body.pet.

import { setPanelOpen } from './panel-open.js';

const FALLBACK = { skin: 'orb', theme: 'jade', focus: 'recovery', lapPace: 'minute' };

export function startSettings() {
  const $ = (id) => document.getElementById(id);
  const gear = $('psetGear');
  const panel = $('pset');
  const recRange = $('psetRec');
  const recNum = $('psetRecVal');
  const opacityRange = $('psetOpacity');
  const opacityNum = $('psetOpacityVal');
  const pace = $('psetPace');
  const pin = $('psetPin');
  const PET = document.body.classList.contains('pet');

  let open = false;

  const pemi = () => window.Pemi || {};
  function call(member, ...args) {
    const fn = pemi()[member];
    if (typeof fn === 'function') fn(...args);
  }

  function mark(row, attr, value) {
    for (const button of row.querySelectorAll(`[data-${attr}]`)) {
      button.classList.toggle('sel', button.dataset[attr] === value);
    }
  }

  function syncFromState() {
    const look = typeof pemi().getLook === 'function' ? pemi().getLook() : {};
    mark($('psetShapes'), 'skin', look.skin ?? FALLBACK.skin);
    mark($('psetThemes'), 'theme', look.theme ?? FALLBACK.theme);
    const focus = look.focus ?? FALLBACK.focus;
    mark($('psetFocus'), 'focus', focus);
    pace.classList.toggle('hide', focus !== 'motion');
    mark(pace, 'pace', look.lapPace ?? FALLBACK.lapPace);
    if (typeof look.recovery === 'number') showRecovery(look.recovery);
    if (typeof look.opacity === 'number') showPresence(Math.round(look.opacity * 100));
    const pinned = look.frozen === true;
    pin.classList.toggle('on', pinned);
    pin.setAttribute('aria-checked', String(pinned));
  }

  function showRecovery(value) {
    recRange.value = String(value);
    recNum.textContent = String(value);
  }

  function showPresence(percent) {
    opacityRange.value = String(percent);
    opacityNum.textContent = percent + '%';
  }

  function setOpen(o) {
    open = Boolean(o);
    panel.classList.toggle('closed', !open);
    // A closed card is out of the keyboard's reach as well as the pointer's.
    panel.inert = !open;
    panel.setAttribute('aria-hidden', String(!open));
    gear.setAttribute('aria-expanded', String(open));
    if (PET) setPanelOpen('settings', open);
    if (open) syncFromState();
  }

  // One listener per row: a click on a button carrying `attr` calls `member`
  // with its value, then the controls show the outcome.
  function onChoice(row, attr, member) {
    row.addEventListener('click', (e) => {
      const button = e.target instanceof Element ? e.target.closest(`[data-${attr}]`) : null;
      if (!button || !row.contains(button)) return;
      call(member, button.dataset[attr]);
      syncFromState();
    });
  }

  onChoice($('psetShapes'), 'skin', 'applySkin');
  onChoice($('psetThemes'), 'theme', 'applyTheme');
  onChoice($('psetFocus'), 'focus', 'applyFocus');
  onChoice(pace, 'pace', 'setLapPace');

  recRange.addEventListener('input', () => {
    const value = parseInt(recRange.value, 10) || 0;
    recNum.textContent = String(value);
    call('setRecovery', value);
  });
  opacityRange.addEventListener('input', () => {
    const parsed = parseInt(opacityRange.value, 10);
    const percent = Number.isNaN(parsed) ? 100 : parsed;
    opacityNum.textContent = percent + '%';
    call('setOpacity', percent / 100);
  });
  pin.addEventListener('click', () => {
    call('setFrozen', !pin.classList.contains('on'));
    syncFromState();
  });

  gear.addEventListener('click', () => setOpen(!open));
  $('psetClose').addEventListener('click', () => setOpen(false));

  // A press elsewhere closes the card and still does what it does there
  // (it may start a drag on the orb).
  document.addEventListener('pointerdown', (e) => {
    if (!open) return;
    const t = e.target;
    if (t instanceof Node && (panel.contains(t) || gear.contains(t))) return;
    setOpen(false);
  }, true);

  window.addEventListener('keydown', (e) => {
    if (e.key === 'Escape') {
      if (open) setOpen(false);
      return;
    }
    if (e.key !== 's' || !PET) return;
    const t = e.target;
    if (t instanceof Element && (t.tagName === 'INPUT' || t.tagName === 'TEXTAREA')) return;
    setOpen(!open);
  });

  // The card starts closed and tells nobody: the chat's start already set
  // the window's click-through.
  panel.inert = true;
  syncFromState();
}
