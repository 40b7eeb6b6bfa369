// Browser test harness: builds the page once per test process (with the
// debug hook), serves it from a loopback server together with stand-in API
// routes, and opens it in Debian's Chromium through playwright-core.
//
//   const { page, errors, server, close } = await openPage({
//     query: '?pet',                       // or 'pet', or ''
//     storage: { 'talvek:pet:rec': 85 },   // JSON-encoded; a { raw: 'text' } value is stored as is
//     blockThree: true,                    // three.min.js fails to load
//     disableStorage: true,                // window.localStorage throws
//     deviceScaleFactor: 2,
//     reducedMotion: true,
//     clock: true,                         // page.clock installed before load (or an install options object,
//                                          // or 'paused': standing still from before the load)
//                                          // Long jumps: page.clock.fastForward(ms). runFor(ms) renders every
//                                          // frame on the way, and software WebGL then lags seconds behind.
//     viewport: { width: 360, height: 420 },
//     api: { '/api/ask-pemi': async ({ body }) => ({ json: {...} }) },
//     via: 'file',                         // open index.html from disk instead of over http
//     serviceOrigin: 'http://127.0.0.1:4711', // page built with this service origin
//     initScripts: [fn, [fn, arg]],        // more scripts to run before the page's own
//   });
//
// Over http the page comes from 127.0.0.1, so its services are same-origin
// relative paths answered by `api`; from a file it uses the service origin.
//
// Call `shutdown()` from an `after` hook to close the shared browser.

import { chromium } from 'playwright-core';
import { mkdtemp, mkdir, readFile, rm } from 'node:fs/promises';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { buildPage } from '../../../web/build.mjs';

export const REPO_DIR = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
export const ARTIFACTS_DIR = path.join(REPO_DIR, 'tests', 'artifacts');

export const CHROMIUM_PATH = '/usr/bin/chromium';
// SwiftShader gives headless Chromium a working WebGL without a GPU.
export const CHROMIUM_ARGS = [
  '--no-sandbox',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--use-angle=swiftshader',
  '--enable-unsafe-swiftshader',
];

export const PET_VIEWPORT = { width: 360, height: 420 };
export const BROWSER_VIEWPORT = { width: 1100, height: 720 };

const CONTENT_TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8' };

export const DEFAULT_SERVICE_ORIGIN = 'https://talvek.example';

const pageDirs = new Map(); // service origin → promise of the built page directory
let browserPromise = null;
// Everything a test opened and may not have closed because it failed first:
// shutdown() closes what is left, so a failing file still ends its process.
const openHandles = new Set();

// Registers `close` to run at shutdown unless the test ran it itself first.
export function track(close) {
  let closed = null;
  const once = () => {
    closed ??= Promise.resolve().then(close);
    openHandles.delete(once);
    return closed;
  };
  openHandles.add(once);
  return once;
}

// The page built for this process with the debug hook (index.html +
// three.min.js), one directory per service origin.
export function pageDir(serviceOrigin = DEFAULT_SERVICE_ORIGIN) {
  if (!pageDirs.has(serviceOrigin)) {
    pageDirs.set(serviceOrigin, (async () => {
      const out = await mkdtemp(path.join(os.tmpdir(), 'pemi-page-'));
      await buildPage({ out, serviceOrigin, debugHooks: true });
      return out;
    })());
  }
  return pageDirs.get(serviceOrigin);
}

export function browser() {
  browserPromise ??= chromium.launch({ executablePath: CHROMIUM_PATH, args: CHROMIUM_ARGS });
  return browserPromise;
}

export async function shutdown() {
  await Promise.allSettled([...openHandles].map((close) => close()));
  if (browserPromise) await (await browserPromise).close();
  browserPromise = null;
  const dirs = await Promise.all(pageDirs.values());
  pageDirs.clear();
  await Promise.all(dirs.map((dir) => rm(dir, { recursive: true, force: true })));
}

// Loopback server: static files from `root`, plus `api` routes (exact path →
// async handler({ method, path, body, headers }) → { status, json | text, headers }, or
// { raw: (res) => ... } to answer on the response itself).
// Unknown /api paths answer 404. Every API request is recorded in `requests`.
export async function startServer(root, api = {}) {
  const requests = [];
  const server = http.createServer(async (req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    try {
      if (url.pathname.startsWith('/api/')) {
        const body = await readBody(req);
        const call = { method: req.method, path: url.pathname, body, headers: req.headers };
        requests.push(call);
        const handler = api[url.pathname];
        const reply = handler ? await handler(call) : { status: 404, text: 'not found' };
        return send(res, reply);
      }
      const name = url.pathname === '/' ? 'index.html' : url.pathname.slice(1);
      if (name.includes('/') || name.startsWith('.')) return send(res, { status: 404, text: 'not found' });
      const data = await readFile(path.join(root, name));
      res.writeHead(200, { 'content-type': CONTENT_TYPES[path.extname(name)] ?? 'application/octet-stream' });
      res.end(data);
    } catch {
      send(res, { status: 404, text: 'not found' });
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  // A listening socket alone never keeps a finished test file alive.
  server.unref();
  const { port } = server.address();
  return {
    origin: `http://127.0.0.1:${port}`,
    requests,
    close: track(() => {
      server.closeAllConnections();
      return new Promise((resolve) => server.close(resolve));
    }),
  };
}

async function readBody(req) {
  const chunks = [];
  for await (const chunk of req) chunks.push(chunk);
  const text = Buffer.concat(chunks).toString('utf8');
  if (!text) return null;
  try {
    return JSON.parse(text);
  } catch {
    return text;
  }
}

function send(res, { status = 200, json, text = '', headers = {}, raw }) {
  if (res.headersSent) return;
  if (raw) {
    raw(res);
    return;
  }
  const isJson = json !== undefined;
  res.writeHead(status, {
    'content-type': isJson ? 'application/json' : 'text/plain; charset=utf-8',
    ...headers,
  });
  res.end(isJson ? JSON.stringify(json) : text);
}

// Moves the paused fake clock on by `ms`, rendering only the last `framesMs`
// of it frame by frame, so software WebGL does not draw every frame on the
// way (its backlog would stall the next screenshot). Before that the clock
// hops `hopMs` at a time: each hop renders one frame and fires the timers
// that fell due, at most `hopMs` late.
export async function advance(page, ms, framesMs = 2000, hopMs = 250) {
  for (let left = Math.round(ms - framesMs); left > 0; left -= hopMs) {
    await page.clock.fastForward(Math.min(hopMs, left));
  }
  await page.clock.runFor(Math.round(Math.min(ms, framesMs)));
}

export async function openPage(opts = {}) {
  const query = normaliseQuery(opts.query);
  const pet = new URLSearchParams(query).has('pet');
  const dir = await pageDir(opts.serviceOrigin);
  const context = await (await browser()).newContext({
    viewport: opts.viewport ?? (pet ? PET_VIEWPORT : BROWSER_VIEWPORT),
    deviceScaleFactor: opts.deviceScaleFactor ?? 1,
    reducedMotion: opts.reducedMotion ? 'reduce' : 'no-preference',
  });
  const closeContext = track(() => context.close());
  const server = opts.via === 'file' ? null : await startServer(dir, opts.api);

  if (opts.blockThree) await context.route('**/three.min.js', (route) => route.abort());
  if (opts.storage) await context.addInitScript(seedStorage, encodeSeed(opts.storage));
  if (opts.disableStorage) await context.addInitScript(disableStorage);
  // A script is a function, [function, argument] or { content } (script text).
  for (const script of opts.initScripts ?? []) await context.addInitScript(...[script].flat());

  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (err) => errors.push(String(err)));
  // 'paused': the clock stands still from before the load, so the page's own
  // time reads the same at every load however long the load took.
  if (opts.clock === 'paused') {
    await page.clock.install({ time: 0 });
    await page.clock.pauseAt(1000);
  } else if (opts.clock) {
    await page.clock.install(opts.clock === true ? undefined : opts.clock);
  }

  const base = server ? `${server.origin}/index.html` : pathToFileURL(path.join(dir, 'index.html')).href;
  const url = base + query;
  await page.goto(url, { waitUntil: 'load' });

  return {
    page,
    context,
    server,
    url,
    errors,
    async close() {
      await closeContext();
      if (server) await server.close();
    },
  };
}

function normaliseQuery(query) {
  if (!query) return '';
  return query.startsWith('?') ? query : '?' + query;
}

function encodeSeed(storage) {
  return Object.entries(storage).map(([key, value]) => [
    key,
    value !== null && typeof value === 'object' && 'raw' in value ? value.raw : JSON.stringify(value),
  ]);
}

// Runs in the page before its scripts. Seeds only the first load of the tab,
// so a reload sees what the page itself stored.
function seedStorage(entries) {
  try {
    if (sessionStorage.getItem('pemi-test-seeded')) return;
    sessionStorage.setItem('pemi-test-seeded', '1');
    for (const [key, text] of entries) localStorage.setItem(key, text);
  } catch {
    // storage disabled on purpose by the test
  }
}

// Runs in the page before its scripts: storage behaves as when the user
// blocked site data.
function disableStorage() {
  Object.defineProperty(window, 'localStorage', {
    configurable: true,
    get() {
      throw new DOMException('access denied', 'SecurityError');
    },
  });
}

// All local-storage entries as parsed-where-possible values.
export function readStorage(page) {
  return page.evaluate(() => {
    const out = {};
    for (let i = 0; i < localStorage.length; i++) {
      const key = localStorage.key(i);
      out[key] = localStorage.getItem(key);
    }
    return out;
  });
}

// The shared scene state, through the test build's debug hook.
export function sceneState(page, names) {
  return page.evaluate((keys) => {
    const S = window.__PEMI_DEBUG__?.S;
    if (!S) return null;
    return Object.fromEntries(keys.map((k) => [k, S[k]]));
  }, names);
}

export async function screenshot(page, name) {
  await mkdir(ARTIFACTS_DIR, { recursive: true });
  const file = path.join(ARTIFACTS_DIR, `${name}.png`);
  await page.screenshot({ path: file, omitBackground: true });
  return file;
}
