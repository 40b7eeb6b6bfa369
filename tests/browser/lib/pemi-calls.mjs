// Records the panels' calls into the scene, for the chat's and the settings
// card's browser tests:
//
//   initScripts: [[observePemi, ['say', 'setUiOpen']]]

// Init script with an argument, the names of window.Pemi's members to record:
// every call goes into `window.__chatCalls` (shared with the chat helpers'
// stubShell, so the order of scene and shell calls shows) and on to the real
// member; where the scene has no such member the recorder stands in for it.
export function observePemi(names) {
  const calls = (window.__chatCalls ??= []);
  let pemi;
  Object.defineProperty(window, 'Pemi', {
    configurable: true,
    get: () => pemi,
    set(value) {
      pemi = value;
      for (const name of names) {
        const real = value[name];
        value[name] = (...args) => {
          calls.push([name, ...args]);
          return typeof real === 'function' ? real.apply(value, args) : undefined;
        };
      }
    },
  });
}
