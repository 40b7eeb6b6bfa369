// A window underneath the pet that reports every button press it gets.

import { waitFor } from './xsession.mjs';

// Covers `size` ({ width, height }, the whole screen by default) from the
// top-left corner. On a busy machine its first start now and then never
// shows; a second one does.
// → { below (its xev process), id, presses() (how many it got so far) }
export async function windowBelow(xsession, { width, height } = xsession.size) {
  for (let attempt = 1; ; attempt++) {
    const below = xsession.spawn('xev', ['-geometry', `${width}x${height}+0+0`, '-event', 'button', '-name', 'below'], {
      stdio: ['ignore', 'pipe', 'ignore'],
    });
    let text = '';
    below.stdout.setEncoding('utf8').on('data', (chunk) => (text += chunk));
    const id = await waitFor('the window below', async () => {
      if (below.exitCode !== null) return 'exited';
      return (await xsession.windowsNamed('below'))[0];
    }, { limitMs: 10000 }).catch(() => null);
    if (id && id !== 'exited') return { below, id, presses: () => (text.match(/ButtonPress event/g) ?? []).length };
    below.kill();
    if (attempt === 2) throw new Error(`the window below did not show (xev ${below.exitCode === null ? 'running' : `exited ${below.exitCode}`})`);
  }
}
