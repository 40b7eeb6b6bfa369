// Opens the page against the loopback brief stand-in. The page is built with the
// stand-in's origin as its service origin and opened from file://, so it takes the
// absolute endpoint on that origin exactly as the shell's page does, and every request
// is a real cross-origin request with its preflight.
//
//   const { page, errors, close } = await openServed(svc.origin, {
//     query: '?pet', storage: { 'talvek:pet:rec': 85 }, clock: true, clipboard: true,
//   });
//
// clock: true starts the fake clock at 0 and pauses it at 1000; { time: T }
// starts it at T and pauses it at T + 1000. timezoneId: the page's time zone.

import { mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import http from 'node:http';
import { pathToFileURL } from 'node:url';
import { buildPage } from '../../../web/build.mjs';
import { before, after } from 'node:test';
import { startBriefService } from '../../fixtures/brief-service.mjs';
import { browser, shutdown, track, PET_VIEWPORT, BROWSER_VIEWPORT } from './harness.mjs';

const builds = new Map();
const dirs = [];

function pageFor(origin) {
  if (!builds.has(origin)) {
    builds.set(origin, (async () => {
      const dir = await mkdtemp(path.join(os.tmpdir(), 'pemi-served-'));
      dirs.push(dir);
      await buildPage({ out: dir, serviceOrigin: origin, debugHooks: true });
      return dir;
    })());
  }
  return builds.get(origin);
}

// Starts the stand-in before this file's tests and, after them, closes it, the
// shared browser and the pages built for it. The handle is filled in once the
// stand-in runs.
export function useBriefService(options) {
  const svc = {};
  before(async () => {
    Object.assign(svc, await startBriefService(options));
  });
  after(async () => {
    await svc.close?.();
    await shutdown();
    await removeServedPages();
  });
  return svc;
}

export async function removeServedPages() {
  await Promise.all(dirs.splice(0).map((d) => rm(d, { recursive: true, force: true })));
  builds.clear();
}

// An origin where nothing listens: the service is unreachable.
export async function deadOrigin() {
  const server = http.createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return `http://127.0.0.1:${port}`;
}

export async function openServed(origin, opts = {}) {
  const query = opts.query ?? '';
  const pet = new URLSearchParams(query).has('pet');
  const dir = await pageFor(origin);
  const context = await (await browser()).newContext({
    viewport: opts.viewport ?? (pet ? PET_VIEWPORT : BROWSER_VIEWPORT),
    reducedMotion: opts.reducedMotion ? 'reduce' : 'no-preference',
    timezoneId: opts.timezoneId,
  });
  const close = track(() => context.close());
  if (opts.clipboard) await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  const seed = Object.entries(opts.storage ?? {}).map(([k, v]) => [k, JSON.stringify(v)]);
  await context.addInitScript((entries) => {
    for (const [k, v] of entries) localStorage.setItem(k, v);
  }, seed);
  for (const script of opts.initScripts ?? []) await context.addInitScript(...[script].flat());

  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (err) => errors.push(String(err)));
  // A paused fake clock: timers and animation frames advance only through runFor.
  if (opts.clock) {
    const start = opts.clock.time ?? 0;
    await page.clock.install({ time: start });
    await page.clock.pauseAt(start + 1000);
  }
  await page.goto(pathToFileURL(path.join(dir, 'index.html')).href + query, { waitUntil: 'load' });
  return { page, context, errors, close };
}

// Reads from the shared scene state of the test build.
export function state(page, ...names) {
  return page.evaluate((keys) => {
    const S = window.__PEMI_DEBUG__.S;
    return Object.fromEntries(keys.map((k) => [k, S[k]]));
  }, names);
}

export function bubble(page) {
  return page.evaluate(() => {
    const el = document.getElementById('bubble');
    return { shown: el.classList.contains('show'), text: el.querySelector('.txt').textContent };
  });
}

export async function waitForBubble(page, predicate = '') {
  await page.waitForFunction((want) => {
    const el = document.getElementById('bubble');
    const text = el.querySelector('.txt').textContent;
    return el.classList.contains('show') && text.includes(want);
  }, predicate);
  return bubble(page);
}
