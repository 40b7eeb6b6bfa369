// The pet driven through WebDriver in a private X session with its own
// storage directories, so runs never share or keep state.

import { XSession, PET_BINARY, waitFor } from './xsession.mjs';
import { PetSession } from './webdriver.mjs';
import { childrenOf, anyRunning } from './processes.mjs';

import { privateHome } from './private-home.mjs';

// → { root, env (the XDG homes), remove() }
export const storageHome = () => privateHome('pemi-shell-');

// Starts the binary under WebDriver and waits until its page has loaded.
export async function openPet(xsession, { binary = PET_BINARY, env = {}, args = [], errors = null } = {}) {
  const session = await PetSession.start(xsession, binary, { env, args, errors });
  await waitFor('the page to load', () => session.execute("return document.readyState === 'complete'"));
  return session;
}

// Ends the session and waits until the pet has quit: its window is gone, it
// has given up its name on the bus, so the next start runs a pet of its own,
// and its processes have ended. The page's storage is written as they end:
// a desktop torn down before then can lose what the page stored last.
export async function closePet(xsession, session) {
  const processes = await childrenOf(session.driverPid);
  await session.close();
  await waitFor('the pet to quit', async () => (await xsession.windowsNamed('Pemi')).length === 0);
  await waitFor('the pet to leave the bus', async () => !(await xsession.busNames()).some((name) => name.endsWith('.pemi-pet')));
  await waitFor("the pet's processes to end", async () => !(await anyRunning(processes)));
}

// Keeps every line Pemi says, in order, in the page's window.__said.
export async function recordSaid(session) {
  await session.execute(`window.__said = [];
    const txt = document.querySelector('#bubble .txt');
    new MutationObserver(() => window.__said.push(txt.textContent))
      .observe(txt, { childList: true, characterData: true, subtree: true });`);
}

// Whether the speech bubble has come to rest: the engine runs no transition
// on it (its entrance's fade and scale, or its exit's).
export const bubbleAtRest = (session) => session.execute("return document.getElementById('bubble').getAnimations().length === 0;");

// Runs `body` (async, may await) in the page and returns its value; a throw
// comes back as { thrown: message }.
export function inPage(session, body, args = []) {
  return session.executeAsync(
    `const done = arguments[arguments.length - 1];
     (async (...args) => { ${body} })(...Array.prototype.slice.call(arguments, 0, -1))
       .then((value) => done(value === undefined ? null : value), (error) => done({ thrown: String(error && error.message || error) }));`,
    args,
  );
}

export { XSession, waitFor };
