// The pet's own web view driven through WebKitWebDriver, over plain HTTP on
// the loopback interface. The driver starts the binary with --automation.

import { freePort, waitFor } from './xsession.mjs';

export class PetSession {
  #base;
  #id;

  // The driver's process id: the app it starts, and the app's own processes, run below it.
  driverPid;

  constructor(base, id, driverPid) {
    this.#base = base;
    this.#id = id;
    this.driverPid = driverPid;
  }

  // xsession: the XSession the app runs in; env: extra environment for the
  // app; args: its command-line options besides --automation; errors: a
  // function given each piece of text on the standard error the app shares
  // with the driver.
  static async start(xsession, binary, { env = {}, args = [], errors = null } = {}) {
    const port = await freePort();
    // The driver's environment is the app's: storage goes to throwaway homes.
    const homes = await xsession.privateHomes();
    const driver = xsession.spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], {
      env: { ...homes, ...env },
      stdio: ['ignore', 'ignore', errors ? 'pipe' : 'ignore'],
    });
    if (errors) driver.stderr.setEncoding('utf8').on('data', errors);
    const base = `http://127.0.0.1:${port}`;
    await waitFor('WebKitWebDriver', () => fetch(`${base}/status`).then((r) => r.ok));
    const created = await request(base, 'POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: ['--automation', ...args] } } },
    });
    return new PetSession(base, created.sessionId, driver.pid);
  }

  // Runs `script` (a function body) in the page and returns its value.
  execute(script, args = []) {
    return request(this.#base, 'POST', `/session/${this.#id}/execute/sync`, { script, args });
  }

  // Like execute, with the completion callback as the last of `arguments`.
  executeAsync(script, args = []) {
    return request(this.#base, 'POST', `/session/${this.#id}/execute/async`, { script, args });
  }

  // The pixel size [width, height] of the image at `url` as the page decodes
  // it, or 'not an image'.
  imageSize(url) {
    return this.executeAsync(`
      const done = arguments[arguments.length - 1];
      const img = new Image();
      img.onload = () => done([img.naturalWidth, img.naturalHeight]);
      img.onerror = () => done('not an image');
      img.src = arguments[0];
    `, [url]);
  }

  // Clicks the first element that matches the CSS `selector`, as WebKit's own
  // pointer events (a user gesture for the page).
  async click(selector) {
    const found = await request(this.#base, 'POST', `/session/${this.#id}/element`, { using: 'css selector', value: selector });
    const element = Object.values(found)[0];
    await request(this.#base, 'POST', `/session/${this.#id}/element/${element}/click`, {});
  }

  // Right-clicks at (x, y) in the view's CSS pixels, as WebKit's own pointer events.
  async rightClick(x, y) {
    const actions = [
      { type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport' },
      { type: 'pointerDown', button: 2 },
      { type: 'pointerUp', button: 2 },
    ];
    await request(this.#base, 'POST', `/session/${this.#id}/actions`, {
      actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions }],
    });
  }

  // Handles of the top-level browsing contexts the session sees.
  windowHandles() {
    return request(this.#base, 'GET', `/session/${this.#id}/window/handles`);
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
