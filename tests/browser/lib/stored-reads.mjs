// What the page read from its stored settings, for the storage tests.

export const K = (name) => 'talvek:pet:' + name;
export const KEYS = ['skin', 'theme', 'focus', 'lappace', 'opacity', 'rec', 'prevRec', 'frozen', 'size', 'teachchat',
  'teachopen', 'chatlocal'].map(K);
export const MIB5 = 5 * 1024 * 1024 / 2; // UTF-16 code units: 5 MiB as the browser counts storage
export const DEFAULTS = {
  skin: 'orb', theme: 'jade', focus: 'recovery', lapPace: 'minute', opacity: 0.85, recovery: 78, frozen: false,
  petW: 360, celebrates: false, history: 0, chatOpen: true, onDevice: false,
};

// What the page made of its storage, in a wide browser page (where the chat
// starts open unless told otherwise).
export const reads = (page) => page.evaluate(() => {
  const S = window.__PEMI_DEBUG__.S;
  const { skin, theme, focus, lapPace, opacity, recovery, frozen } = window.Pemi.getLook();
  return {
    skin, theme, focus, lapPace, opacity, recovery, frozen, petW: S.petW, celebrates: S.celebrateOnGreet,
    history: document.querySelectorAll('#tfeed .tmsg').length - 1,
    chatOpen: !document.getElementById('teach').classList.contains('closed'),
    onDevice: document.getElementById('teachMode').classList.contains('local'),
  };
});
