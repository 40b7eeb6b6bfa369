// Which panels are open, shared by the chat and the settings panel. In pet
// mode every open or close tells the shell whether the whole window must
// catch the mouse (any panel open) or only the orb, and then tells the scene,
// which pauses the stroll and the idle fade while a panel is up.

const open = { chat: false, settings: false };

export function setPanelOpen(name, isOpen) {
  if (!(name in open)) return;
  open[name] = Boolean(isOpen);
  if (!document.body.classList.contains('pet')) return;
  const anyOpen = open.chat || open.settings;
  setInteractive(anyOpen);
  const pemi = window.Pemi;
  if (pemi && typeof pemi.setUiOpen === 'function') pemi.setUiOpen(anyOpen);
}

// Through the shell's command invoker, when there is one; a refusal or a
// failure changes nothing the page could mend, so it is ignored.
function setInteractive(on) {
  const shell = window.__PEMI__;
  if (!shell || typeof shell.invoke !== 'function') return;
  try {
    Promise.resolve(shell.invoke('set_interactive', { on })).catch(() => {});
  } catch {
    // the bridge threw before it could answer
  }
}
