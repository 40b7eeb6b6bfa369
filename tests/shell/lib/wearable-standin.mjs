// Oura's and WHOOP's stand-ins on one loopback origin (the loopback build's
// PEMI_TEST_WEARABLE_ORIGIN keeps each address's path, and the two services'
// paths do not meet). Every request is recorded with what it carried and how
// it was answered, a token request also with the machine's command lines at
// that moment.

import { once } from 'node:events';
import http from 'node:http';
import { answerSignIn, readBody } from './oauth-standin.mjs';
import { ouraStandIn } from './oura-standin.mjs';
import { whoopStandIn } from './whoop-standin.mjs';

export async function startWearableStandIn() {
  const standIns = [ouraStandIn(), whoopStandIn()];
  const services = Object.fromEntries(standIns.map(({ service }) => [service.name, service]));
  const requests = [];

  const server = http.createServer(async (request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    const body = request.method === 'POST' ? await readBody(request) : '';
    const seen = {
      at: Date.now(), method: request.method, path: url.pathname, query: Object.fromEntries(url.searchParams),
      form: Object.fromEntries(new URLSearchParams(body)), authorization: request.headers.authorization ?? null,
      contentType: request.headers['content-type'] ?? null,
    };
    requests.push(seen);
    for (const { service, answer } of standIns) {
      if (await answerSignIn(service, url, request, body, response, seen)) return;
      if (answer(url, request, response, seen)) return;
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
    oura: services.oura,
    whoop: services.whoop,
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
