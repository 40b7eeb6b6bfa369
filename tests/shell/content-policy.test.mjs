import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import { inPage } from './lib/pet.mjs';
import { startPet } from './lib/pet-on-desktop.mjs';
import { answerCrossOrigin } from '../fixtures/cross-origin.mjs';

// The page's security policy as the real web view enforces it. The maker's
// service origin of a default build is https://talvek.example.
const SERVICE_ORIGIN = 'https://talvek.example';

// Collects the policy violations the page reports while `body` runs.
const WITH_VIOLATIONS = `
  const violations = [];
  const note = (e) => violations.push(e.violatedDirective + ' ' + (e.blockedURI || 'inline'));
  document.addEventListener('securitypolicyviolation', note);
  try { return { result: await (async () => { BODY })(), violations }; }
  finally {
    await new Promise((r) => setTimeout(r, 50)); // reports arrive as events
    document.removeEventListener('securitypolicyviolation', note);
  }`;
const watched = (body) => WITH_VIOLATIONS.replace('BODY', body);

describe('the security policy in the real web view', () => {
  let started;
  let session;
  let outsider;
  const outsiderHits = [];

  before(async () => {
    outsider = http.createServer((req, res) => {
      outsiderHits.push(req.method + ' ' + req.url);
      if (!answerCrossOrigin(req, res)) res.writeHead(200).end('{}');
    });
    await new Promise((resolve) => outsider.listen(0, '127.0.0.1', resolve));
    outsider.unref();
    started = await startPet({ compositor: false });
    session = started.pet;
  });

  after(async () => {
    await started?.close();
    outsider?.closeAllConnections();
    await new Promise((resolve) => outsider ? outsider.close(resolve) : resolve());
  });

  test('the page style with its nonce applies; a style element without it does not', async () => {
    const seen = await inPage(session, watched(`
      const probe = document.createElement('style');
      probe.textContent = 'body { outline: 7px solid rgb(255, 0, 0) !important; }';
      document.head.append(probe);
      const body = getComputedStyle(document.body);
      const bubble = getComputedStyle(document.getElementById('bubble'));
      return { overflow: body.overflow, bubbleMaxWidth: bubble.maxWidth, outline: body.outlineWidth };`));
    assert.deepEqual(seen.result, { overflow: 'hidden', bubbleMaxWidth: '262px', outline: '0px' });
    assert.ok(seen.violations.some((v) => v.startsWith('style-src')), JSON.stringify(seen.violations));
  });

  test('eval is refused', async () => {
    const seen = await inPage(session, watched(`
      try { return 'ran ' + eval('6 * 7'); } catch (error) { return error.name; }`));
    assert.equal(seen.result, 'EvalError');
  });

  test('fetch reaches only the service origin and the local model server', async () => {
    const outside = `http://127.0.0.1:${outsider.address().port}/probe`;
    const seen = await inPage(session, watched(`
      const attempt = async (url) => {
        try { await fetch(url, { method: 'POST', body: '{}' }); return 'answered'; }
        catch (error) { return 'failed'; }
      };
      return { outside: await attempt(${JSON.stringify(outside)}),
               service: await attempt(${JSON.stringify(SERVICE_ORIGIN + '/api/ask-pemi')}),
               localModels: await attempt('http://localhost:11434/api/tags') };`));
    // Neither the service host nor a local model server exists here: their
    // requests fail in the network, not in the policy, so only the outsider
    // is reported.
    assert.deepEqual(seen.result, { outside: 'failed', service: 'failed', localModels: 'failed' });
    assert.deepEqual(seen.violations.map((v) => v.split(' ')[0]), ['connect-src']);
    assert.ok(seen.violations[0].includes('127.0.0.1'), seen.violations[0]);
    assert.deepEqual(outsiderHits, [], 'no request left for the outsider');
  });
});
