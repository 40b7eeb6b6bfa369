// The activity stamp every idle rule measures from (control reveal, presence
// fade, stroll start, idle render rate).

export let lastActivity = performance.now();

export function bump() {
  lastActivity = performance.now();
}

export function installActivityListeners() {
  const passive = { passive: true };
  for (const type of ['pointermove', 'pointerdown', 'wheel', 'focus']) {
    window.addEventListener(type, bump, passive);
  }
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible') bump();
  }, passive);
}
