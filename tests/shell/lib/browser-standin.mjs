// A stand-in for `xdg-open`, put first on the PATH of the program under test:
// it opens the address it is given like a browser whose user clicks "allow".
// It asks for the address without following redirects; a redirect to the
// machine itself (a loopback catch) is followed and the page read, one to an
// https address that does not load (WHOOP's) is written to a file for the test
// to paste. Each visit is recorded with the machine's command lines at that
// moment, while the program that opened the browser waits.

import { chmod, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { waitFor } from './xsession.mjs';

const SCRIPT = String.raw`
'use strict';
const http = require('node:http');
const fs = require('node:fs');
const { execFileSync } = require('node:child_process');
const [visitsFile, landedFile, mode] = [VISITS, LANDED, MODE];
const address = process.argv[2];
const visit = { argv: process.argv.slice(2), commandLines: execFileSync('ps', ['-eo', 'args'], { encoding: 'utf8' }) };
const record = () => fs.appendFileSync(visitsFile, JSON.stringify(visit) + '\n');
if (mode === 'fail') {
  record();
  process.exit(3);
}
const get = (url, method = 'GET') => new Promise((resolve, reject) => {
  http.request(url, { method }, (response) => {
    let body = '';
    response.setEncoding('utf8').on('data', (chunk) => (body += chunk));
    response.on('end', () => resolve({ status: response.statusCode, location: response.headers.location ?? null, body }));
  }).on('error', reject).end();
});
// What anyone on the machine, or a web page, may send to the catch before the
// browser comes back; none of it may end the wait.
const strays = (back) => {
  const url = new URL(back);
  const state = url.searchParams.get('state');
  const wrong = new URL(url);
  wrong.searchParams.set('state', 'not-this-sign-in');
  const refusal = new URL(url.pathname, url);
  refusal.searchParams.set('error', 'access_denied');
  return [
    ['a wrong state', wrong.href, 'GET'],
    ['an injected refusal', refusal.href, 'GET'],
    ['an icon', new URL('/favicon.ico', url).href, 'GET'],
    ['a POST', back, 'POST'],
    ['the state twice', back + '&state=' + encodeURIComponent(state), 'GET'],
  ];
};
(async () => {
  try {
    const signIn = await get(address);
    visit.signIn = { status: signIn.status, location: signIn.location };
    if (signIn.location && signIn.location.startsWith('http://127.0.0.1')) {
      visit.strays = {};
      for (const [what, url, method] of strays(signIn.location)) visit.strays[what] = (await get(url, method)).status;
      const page = await get(signIn.location);
      visit.page = { status: page.status, body: page.body };
    } else if (signIn.location) {
      fs.writeFileSync(landedFile, signIn.location);
    }
  } catch (error) {
    visit.error = String(error);
  }
  record();
})();
`;

// mode 'follow' (a user who signs in) or 'fail' (xdg-open finds no browser).
// → { dir (put it first on PATH), visits(), landed(), close() }
export async function makeBrowserStandIn({ mode = 'follow' } = {}) {
  const dir = await mkdtemp(path.join(os.tmpdir(), 'pemi-browser-'));
  const visitsFile = path.join(dir, 'visits.jsonl');
  const landedFile = path.join(dir, 'landed');
  const source = SCRIPT.replace('VISITS', JSON.stringify(visitsFile))
    .replace('LANDED', JSON.stringify(landedFile))
    .replace('MODE', JSON.stringify(mode));
  const script = path.join(dir, 'xdg-open');
  await writeFile(script, `#!${process.execPath}\n${source}`);
  await chmod(script, 0o755);

  // Each finished visit: { argv, commandLines, signIn, strays (each stray request's
  // status, sent to the loopback catch before the browser comes back), page, error }.
  const visits = async () => {
    try {
      return (await readFile(visitsFile, 'utf8')).trim().split('\n').filter(Boolean).map((line) => JSON.parse(line));
    } catch {
      return [];
    }
  };
  // The address the browser landed on and could not load.
  const landed = () => waitFor('the browser to land', () => readFile(landedFile, 'utf8').catch(() => null), { limitMs: 30000 });
  const close = () => rm(dir, { recursive: true, force: true });
  return { dir, visits, landed, close };
}

