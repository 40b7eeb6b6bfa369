// Oura and WHOOP as their public documentation describes them, on one
// loopback origin (the loopback build's PEMI_TEST_WEARABLE_ORIGIN keeps each
// address's path, and the two services' paths do not meet):
//   sign-in: the authorize address sends the browser back to the redirect
//   address with a code and the state, like a user who clicks "allow"; the
//   token endpoint takes authorization_code (PKCE checked where the service
//   takes it) and refresh_token grants, and answers invalid_grant once the
//   sign-in is revoked or a refresh token is spent.
//   data: Oura's daily_readiness, WHOOP's latest cycle and its recovery, each
//   401 without a live access token, else the service's current answer or
//   one queued for the next request (a 429 with Retry-After, say).
// Every request is recorded with what it carried and how it was answered, a
// token request also with the machine's command lines at that moment.

import { execFile } from 'node:child_process';
import { createHash, randomBytes } from 'node:crypto';
import { once } from 'node:events';
import http from 'node:http';

export const OURA_REDIRECT = 'http://127.0.0.1:47920/oura';
export const WHOOP_REDIRECT = 'https://127.0.0.1/pemi-pet/whoop';

const SERVICES = {
  oura: {
    authorize: '/oauth/authorize',
    token: '/oauth/token',
    redirect: OURA_REDIRECT,
    scopes: 'daily heartrate personal',
    pkce: true,
  },
  whoop: {
    authorize: '/oauth/oauth2/auth',
    token: '/oauth/oauth2/token',
    redirect: WHOOP_REDIRECT,
    scopes: 'read:recovery read:cycles offline',
    pkce: false,
  },
};

const OURA_READINESS = '/v2/usercollection/daily_readiness';
const WHOOP_CYCLE = '/developer/v2/cycle';
const WHOOP_RECOVERY = /^\/developer\/v2\/cycle\/(\d+)\/recovery$/;

const token = (prefix) => `${prefix}-${randomBytes(12).toString('hex')}`;
const base64url = (buffer) => buffer.toString('base64').replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');

// Oura's readiness record for `day` with `score` (null: not computed yet).
export function ouraReadiness(day, score) {
  return {
    id: `readiness-${day}`,
    day,
    score,
    temperature_deviation: -0.1,
    temperature_trend_deviation: 0.05,
    timestamp: `${day}T07:10:00+01:00`,
    contributors: {
      activity_balance: 80, body_temperature: 95, hrv_balance: 78, previous_day_activity: 70,
      previous_night: 85, recovery_index: 90, resting_heart_rate: 88, sleep_balance: 75, sleep_regularity: null,
    },
  };
}

// WHOOP's recovery of `cycleId`: scored with `score`, or in another state
// (PENDING_SCORE, UNSCORABLE) without one.
export function whoopRecovery(cycleId, scoreState, score = 44, { calibrating = false } = {}) {
  const recovery = { cycle_id: cycleId, sleep_id: 'b5a1c0de-0000-4000-8000-000000000001', score_state: scoreState };
  if (scoreState === 'SCORED') {
    recovery.score = {
      user_calibrating: calibrating, recovery_score: score, resting_heart_rate: 64,
      hrv_rmssd_milli: 31.8, spo2_percentage: 95.6, skin_temp_celsius: 33.7,
    };
  }
  return recovery;
}

function serviceState(name) {
  return {
    name,
    ...SERVICES[name],
    // The application the user registered.
    clientId: `${name}-client-id-5c1e`,
    clientSecret: `${name}-client-secret-${randomBytes(8).toString('hex')}`,
    expiresIn: 86400,
    rotate: name === 'whoop',
    // 'allow' sends a code back, 'deny' an access_denied.
    consent: 'allow',
    codes: new Map(),
    access: new Map(), // token → expiry (ms since the epoch)
    refresh: new Set(),
    issued: [], // every token answer given, newest last
    queued: [], // { path (a string or RegExp), status, headers, body } for the next matching request
  };
}

function commandLines() {
  return new Promise((resolve) => {
    execFile('ps', ['-eo', 'args'], (error, stdout) => resolve(error ? '' : stdout));
  });
}

function readBody(request) {
  return new Promise((resolve) => {
    let body = '';
    request.setEncoding('utf8').on('data', (chunk) => (body += chunk)).on('end', () => resolve(body));
  });
}

function json(response, status, body, headers = {}) {
  response.writeHead(status, { 'Content-Type': 'application/json', ...headers });
  response.end(typeof body === 'string' ? body : JSON.stringify(body));
}

export async function startWearableStandIn() {
  const oura = serviceState('oura');
  const whoop = serviceState('whoop');
  const services = { oura, whoop };
  // What the data endpoints answer when nothing is queued.
  oura.readiness = [ouraReadiness(new Date().toISOString().slice(0, 10), 82)];
  whoop.cycle = { id: 93845, start: new Date().toISOString(), end: null, score_state: 'PENDING_SCORE' };
  whoop.recovery = whoopRecovery(93845, 'PENDING_SCORE');
  const requests = [];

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

  // The queued answer for this request, or the service's current one.
  function data(service, pathname, fallback, request, response, seen) {
    const bearer = (request.headers.authorization ?? '').replace(/^Bearer /, '');
    const expiry = service.access.get(bearer);
    if (!expiry || expiry <= Date.now()) {
      seen.status = 401;
      return json(response, 401, { detail: 'unauthorized' });
    }
    const at = service.queued.findIndex((q) => (q.path instanceof RegExp ? q.path.test(pathname) : q.path === pathname));
    answerQueued(at >= 0 ? service.queued.splice(at, 1)[0] : fallback(), response, seen);
  }

  const server = http.createServer(async (request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    const body = request.method === 'POST' ? await readBody(request) : '';
    const seen = {
      at: Date.now(), method: request.method, path: url.pathname, query: Object.fromEntries(url.searchParams),
      form: Object.fromEntries(new URLSearchParams(body)), authorization: request.headers.authorization ?? null,
      contentType: request.headers['content-type'] ?? null,
    };
    requests.push(seen);
    const byPath = Object.values(services);
    const authorizing = byPath.find((s) => s.authorize === url.pathname);
    const tokens = byPath.find((s) => s.token === url.pathname);
    if (authorizing && request.method === 'GET') {
      seen.service = authorizing.name;
      return authorize(authorizing, url.searchParams, response, seen);
    }
    if (tokens && request.method === 'POST') {
      seen.service = tokens.name;
      // The machine's command lines while the one signing in waits for its tokens.
      seen.commandLines = await commandLines();
      return exchange(tokens, new URLSearchParams(body), response, seen);
    }
    if (url.pathname === OURA_READINESS && request.method === 'GET') {
      seen.service = 'oura';
      return data(oura, url.pathname, () => ({ status: 200, body: { data: oura.readiness, next_token: null } }), request, response, seen);
    }
    if (url.pathname === WHOOP_CYCLE && request.method === 'GET') {
      seen.service = 'whoop';
      return data(whoop, url.pathname, () => ({ status: 200, body: { records: whoop.cycle ? [whoop.cycle] : [], next_token: null } }), request, response, seen);
    }
    const recovery = url.pathname.match(WHOOP_RECOVERY);
    if (recovery && request.method === 'GET') {
      seen.service = 'whoop';
      const fallback = () => (whoop.recovery && String(whoop.recovery.cycle_id) === recovery[1]
        ? { status: 200, body: whoop.recovery }
        : { status: 404, body: { message: 'no recovery for this cycle' } });
      return data(whoop, url.pathname, fallback, request, response, seen);
    }
    seen.status = 404;
    response.writeHead(404);
    response.end();
  });
  server.listen(0, '127.0.0.1');
  await once(server, 'listening');
  const { port } = server.address();

  return {
    origin: `http://127.0.0.1:${port}`,
    oura,
    whoop,
    requests,
    // Requests of one service ('oura', 'whoop') to one kind of address
    // ('authorize', 'token', or a data path).
    requestsTo(name, kind) {
      const service = services[name];
      const path = { authorize: service.authorize, token: service.token }[kind] ?? kind;
      return requests.filter((r) => r.service === name && (path instanceof RegExp ? path.test(r.path) : r.path === path));
    },
    // The next request to `path` (the token endpoint as 'token', a data path
    // or a RegExp) gets this answer; with `cutAt`, the body's full length is
    // announced and only that many bytes sent.
    queue(name, path, { status = 200, headers = {}, body = '', cutAt, chunked = false } = {}) {
      const where = path === 'token' ? services[name].token : path;
      services[name].queued.push({ path: where, status, headers, body, cutAt, chunked });
    },
    // Every access token given out stops working: the next data request gets 401.
    expireAccess(name) {
      for (const key of services[name].access.keys()) services[name].access.set(key, 0);
    },
    // The user revoked Pemi's access: no token works and no refresh is granted.
    revoke(name) {
      services[name].access.clear();
      services[name].refresh.clear();
    },
    // Every secret this stand-in handed out or was given, for a test that
    // looks for them where they must not be.
    secrets(name) {
      const service = services[name];
      return [service.clientSecret, ...service.issued.flatMap((t) => [t.access_token, t.refresh_token].filter(Boolean))];
    },
    close: () => new Promise((resolve) => {
      server.closeAllConnections();
      server.close(resolve);
    }),
  };
}
