// What the shell tells the page about the desktop around it: whether the pet's
// window is out of sight (it stepped aside for a full-screen window, or the
// user hid it) and whether the desktop asks for no interruptions. A browser
// page never hears of either, so both stay false there.

export let outOfSight = false;
export let doNotDisturb = false;

export function installDesktopState() {
  window.addEventListener('pemi:desktop-state', (event) => {
    const told = event.detail;
    if (typeof told !== 'object' || told === null) return;
    outOfSight = told.hidden === true;
    doNotDisturb = told.doNotDisturb === true;
  });
}
