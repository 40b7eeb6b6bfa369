// What Oura's and WHOOP's stand-ins share: the application the user
// registered with a service, its authorize address (the browser comes back to
// the redirect address with a code and the state, like a user who clicks
// "allow"), its token endpoint (authorization_code, PKCE checked where the
// service takes it, and refresh_token grants; invalid_grant once the sign-in
// is revoked or a refresh token is spent), data answers that need a live
// access token, and answers queued for the next request.

import { execFile } from 'node:child_process';
import { createHash, randomBytes } from 'node:crypto';

const token = (prefix) => `${prefix}-${randomBytes(12).toString('hex')}`;
const base64url = (buffer) => buffer.toString('base64').replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');

// A service's sign-in state. `addresses`: { authorize, token, redirect,
// scopes, pkce, rotate (a refresh hands out a new refresh token) }.
export function serviceState(name, addresses) {
  return {
    name,
    ...addresses,
    clientId: `${name}-client-id-5c1e`,
    clientSecret: `${name}-client-secret-${randomBytes(8).toString('hex')}`,
    expiresIn: 86400,
    // How long a refresh waits before it is answered.
    refreshDelayMs: 0,
    // 'allow' sends a code back, 'deny' an access_denied.
    consent: 'allow',
    codes: new Map(),
    access: new Map(), // token → expiry (ms since the epoch)
    refresh: new Set(),
    issued: [], // every token answer given, newest last
    queued: [], // { path (a string or RegExp), status, headers, body } for the next matching request
  };
}

export function readBody(request) {
  return new Promise((resolve) => {
    let body = '';
    request.setEncoding('utf8').on('data', (chunk) => (body += chunk)).on('end', () => resolve(body));
  });
}

function commandLines() {
  return new Promise((resolve) => {
    execFile('ps', ['-eo', 'args'], (error, stdout) => resolve(error ? '' : stdout));
  });
}

function json(response, status, body, headers = {}) {
  response.writeHead(status, { 'Content-Type': 'application/json', ...headers });
  response.end(typeof body === 'string' ? body : JSON.stringify(body));
}

function issue(service) {
  const answer = {
    access_token: token(`${service.name}-access`),
    token_type: 'bearer',
    expires_in: service.expiresIn,
    refresh_token: token(`${service.name}-refresh`),
    scope: service.scopes,
  };
  service.access.set(answer.access_token, Date.now() + service.expiresIn * 1000);
  service.refresh.add(answer.refresh_token);
  service.issued.push(answer);
  return answer;
}

function authorize(service, query, response, seen) {
  const problems = [];
  if (query.get('response_type') !== 'code') problems.push('response_type');
  if (query.get('client_id') !== service.clientId) problems.push('client_id');
  if (query.get('redirect_uri') !== service.redirect) problems.push('redirect_uri');
  if (query.get('scope') !== service.scopes) problems.push('scope');
  if (!query.get('state')) problems.push('state');
  if (service.pkce && (query.get('code_challenge_method') !== 'S256' || !query.get('code_challenge'))) problems.push('pkce');
  if (problems.length) {
    seen.status = 400;
    seen.problems = problems;
    response.writeHead(400, { 'Content-Type': 'text/plain' });
    response.end(`invalid request: ${problems.join(', ')}`);
    return;
  }
  const back = new URL(service.redirect);
  if (service.consent === 'deny') {
    back.searchParams.set('error', 'access_denied');
  } else {
    const code = token(`${service.name}-code`);
    service.codes.set(code, { challenge: query.get('code_challenge'), redirect: query.get('redirect_uri') });
    back.searchParams.set('code', code);
  }
  back.searchParams.set('state', query.get('state'));
  seen.status = 302;
  response.writeHead(302, { Location: back.toString() });
  response.end();
}

function exchange(service, form, response, seen) {
  const at = service.queued.findIndex((q) => q.path === service.token);
  if (at >= 0) return answerQueued(service.queued.splice(at, 1)[0], response, seen);
  const refuse = (status, error) => {
    seen.status = status;
    json(response, status, { error });
  };
  if (form.get('client_id') !== service.clientId || form.get('client_secret') !== service.clientSecret) {
    return refuse(401, 'invalid_client');
  }
  const grant = form.get('grant_type');
  seen.grant = grant;
  if (grant === 'authorization_code') {
    const code = service.codes.get(form.get('code'));
    if (!code || form.get('redirect_uri') !== code.redirect) return refuse(400, 'invalid_grant');
    service.codes.delete(form.get('code'));
    if (service.pkce) {
      const verifier = form.get('code_verifier') ?? '';
      if (base64url(createHash('sha256').update(verifier).digest()) !== code.challenge) return refuse(400, 'invalid_grant');
    }
  } else if (grant === 'refresh_token') {
    const refresh = form.get('refresh_token');
    if (!service.refresh.has(refresh)) return refuse(400, 'invalid_grant');
    if (service.rotate) service.refresh.delete(refresh);
  } else {
    return refuse(400, 'unsupported_grant_type');
  }
  seen.status = 200;
  const answer = issue(service);
  if (grant === 'refresh_token' && !service.rotate) delete answer.refresh_token;
  json(response, 200, answer);
}

// Answers the service's authorize and token addresses; false for any other.
export async function answerSignIn(service, url, request, body, response, seen) {
  if (url.pathname === service.authorize && request.method === 'GET') {
    seen.service = service.name;
    authorize(service, url.searchParams, response, seen);
    return true;
  }
  if (url.pathname === service.token && request.method === 'POST') {
    seen.service = service.name;
    // The machine's command lines while the one signing in waits for its tokens.
    seen.commandLines = await commandLines();
    const form = new URLSearchParams(body);
    if (service.refreshDelayMs && form.get('grant_type') === 'refresh_token') {
      await new Promise((resolve) => setTimeout(resolve, service.refreshDelayMs));
    }
    exchange(service, form, response, seen);
    return true;
  }
  return false;
}

// A queued answer as it is: a JSON value or a text, sent whole, in pieces
// (`chunked`), or with its length announced and broken off (`cutAt` bytes
// of `body` sent).
function answerQueued(answer, response, seen) {
  seen.status = answer.status;
  if (answer.cutAt !== undefined) {
    response.writeHead(answer.status, { 'Content-Type': 'application/json', 'Content-Length': String(answer.body.length), ...answer.headers });
    response.write(answer.body.slice(0, answer.cutAt));
    setTimeout(() => response.destroy(), 100);
    return;
  }
  if (answer.chunked) {
    // Written in pieces, so no length is announced before the bytes come.
    response.writeHead(answer.status, { 'Content-Type': 'application/json', ...answer.headers });
    for (let at = 0; at < answer.body.length; at += 65536) response.write(answer.body.slice(at, at + 65536));
    response.end();
    return;
  }
  json(response, answer.status, answer.body ?? '', answer.headers ?? {});
}

// A data request: 401 without a live access token, else the answer queued
// for this address, or the service's current one (`fallback()`).
export function answerData(service, pathname, fallback, request, response, seen) {
  seen.service = service.name;
  const bearer = (request.headers.authorization ?? '').replace(/^Bearer /, '');
  const expiry = service.access.get(bearer);
  if (!expiry || expiry <= Date.now()) {
    seen.status = 401;
    return json(response, 401, { detail: 'unauthorized' });
  }
  const at = service.queued.findIndex((q) => (q.path instanceof RegExp ? q.path.test(pathname) : q.path === pathname));
  answerQueued(at >= 0 ? service.queued.splice(at, 1)[0] : fallback(), response, seen);
}
