// The pet's own web view driven through WebKitWebDriver, over plain HTTP on
// the loopback interface. The driver starts the binary with --automation.

import { freePort, waitFor } from './xsession.mjs';

export class PetSession {
  #base;
  #id;

  constructor(base, id) {
    this.#base = base;
    this.#id = id;
  }

  // xsession: the XSession the app runs in; env: extra environment for the app.
  static async start(xsession, binary, { env = {} } = {}) {
    const port = await freePort();
    // The driver's environment is the app's: storage goes to throwaway homes.
    const homes = await xsession.privateHomes();
    xsession.spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], { env: { ...homes, ...env } });
    const base = `http://127.0.0.1:${port}`;
    await waitFor('WebKitWebDriver', () => fetch(`${base}/status`).then((r) => r.ok));
    const created = await request(base, 'POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: ['--automation'] } } },
    });
    return new PetSession(base, created.sessionId);
  }

  // Runs `script` (a function body) in the page and returns its value.
  execute(script, args = []) {
    return request(this.#base, 'POST', `/session/${this.#id}/execute/sync`, { script, args });
  }

  // Like execute, with the completion callback as the last of `arguments`.
  executeAsync(script, args = []) {
    return request(this.#base, 'POST', `/session/${this.#id}/execute/async`, { script, args });
  }

  // The view's content as a PNG (no alpha: transparent areas come back opaque).
  async screenshot() {
    return Buffer.from(await request(this.#base, 'GET', `/session/${this.#id}/screenshot`), 'base64');
  }

  async close() {
    await request(this.#base, 'DELETE', `/session/${this.#id}`).catch(() => {});
  }
}

async function request(base, method, path, body) {
  const response = await fetch(`${base}${path}`, {
    method,
    headers: { 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const answer = await response.json();
  if (!response.ok) throw new Error(`${method} ${path}: ${JSON.stringify(answer.value)}`);
  return answer.value;
}
