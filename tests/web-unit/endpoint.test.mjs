import { test } from 'node:test';
import assert from 'node:assert/strict';
import { serviceEndpoint } from '../../web/src/lib/endpoint.js';

const ORIGIN = 'https://talvek.example';
const PATH = '/api/ask-pemi';
const ABSOLUTE = ORIGIN + PATH;

test('service endpoint by the page location', () => {
  const rows = [
    // protocol, hostname, expected
    ['https:', 'talvek.example', PATH],
    ['http:', 'talvek.example', PATH],
    ['https:', 'www.talvek.example', PATH],
    ['https:', 'a.b.talvek.example', PATH],
    ['https:', 'TALVEK.EXAMPLE', PATH],
    ['http:', 'localhost', PATH],
    ['http:', '127.0.0.1', PATH],
    ['https:', 'evil-talvek.example', ABSOLUTE],
    ['https:', 'talvek.example.evil.test', ABSOLUTE],
    ['https:', 'example', ABSOLUTE],
    ['https:', 'other.test', ABSOLUTE],
    ['http:', '127.0.0.2', ABSOLUTE],
    ['file:', '', ABSOLUTE],
    ['file:', 'localhost', ABSOLUTE],
    ['app:', 'localhost', ABSOLUTE],
    ['app:', 'talvek.example', ABSOLUTE],
  ];
  for (const [protocol, hostname, want] of rows) {
    assert.equal(serviceEndpoint(PATH, { protocol, hostname }, ORIGIN), want, `${protocol}//${hostname}`);
  }
});

test('the configured origin decides both the domain and the absolute address', () => {
  const origin = 'http://127.0.0.1:4711';
  assert.equal(serviceEndpoint('/api/pemi-chat', { protocol: 'app:', hostname: 'localhost' }, origin),
    'http://127.0.0.1:4711/api/pemi-chat');
  assert.equal(serviceEndpoint(PATH, { protocol: 'https:', hostname: 'svc.maker.test' }, 'https://maker.test'), PATH);
  assert.equal(serviceEndpoint(PATH, { protocol: 'https:', hostname: 'talvek.example' }, 'https://maker.test'),
    'https://maker.test' + PATH);
});
