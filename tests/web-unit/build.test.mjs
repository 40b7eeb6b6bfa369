import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, readdir, readFile, rm, stat } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { STYLESHEETS, buildPage, checkOrigin, inlineSafe, parseArgs } from '../../web/build.mjs';

const INLINE_SCRIPT = /<script>([\s\S]*?)<\/script>/g;

test('service origin: only a bare http(s) origin is accepted', () => {
  const good = [
    ['https://talvek.example', 'https://talvek.example'],
    ['https://talvek.example/', 'https://talvek.example'],
    ['http://127.0.0.1:4711', 'http://127.0.0.1:4711'],
  ];
  for (const [text, want] of good) assert.equal(checkOrigin(text), want, text);
  const bad = [
    'talvek.example', 'https://talvek.example/api', 'https://talvek.example?x=1', 'https://u:p@talvek.example',
    "https://talvek.example 'unsafe-eval'", 'javascript:alert(1)', 'file:///etc', 'ftp://talvek.example', '',
  ];
  for (const text of bad) assert.throws(() => checkOrigin(text), undefined, text);
});

test('arguments', () => {
  const opts = parseArgs(['--out', 'x/y', '--service-origin', 'https://maker.test/', '--debug-hooks']);
  assert.equal(opts.out, path.resolve('x/y'));
  assert.equal(opts.serviceOrigin, 'https://maker.test');
  assert.equal(opts.debugHooks, true);
  assert.equal(parseArgs([]).serviceOrigin, 'https://talvek.example');
  assert.throws(() => parseArgs(['--out']));
  assert.throws(() => parseArgs(['--verbose']));
});

test('inline scripts cannot end early', () => {
  assert.equal(inlineSafe('s = "</script><b>"; t = "</SCRIPT >"'), 's = "<\\/script><b>"; t = "<\\/SCRIPT >"');
});

test('the built page: three scripts in order, strict, configured, reproducible', async (t) => {
  const dirs = await Promise.all([0, 1, 2].map(() => mkdtemp(path.join(os.tmpdir(), 'pemi-build-'))));
  t.after(() => Promise.all(dirs.map((d) => rm(d, { recursive: true, force: true }))));
  const origin = 'https://maker.test';
  const [a, b] = await Promise.all(dirs.slice(0, 2).map((out) => buildPage({ out, serviceOrigin: origin, debugHooks: false })));
  const debug = await buildPage({ out: dirs[2], serviceOrigin: origin, debugHooks: true });

  assert.equal(a, b, 'same input gives the same bytes');
  assert.equal(await readFile(path.join(dirs[0], 'index.html'), 'utf8'), a);
  assert.equal((await stat(path.join(dirs[0], 'three.min.js'))).size, 603445);

  const tags = a.match(/<script[^>]*>/g);
  assert.deepEqual(tags, ['<script src="./three.min.js">', '<script>', '<script>']);
  const inline = [...a.matchAll(INLINE_SCRIPT)].map((m) => m[1]);
  assert.equal(inline.length, 2);
  for (const js of inline) {
    assert.match(js, /^\s*"use strict";/);
    assert.doesNotMatch(js, /<\/script/i);
  }
  assert.ok(inline[0].includes(JSON.stringify(origin)), 'service origin in the scene script');
  assert.ok(!a.includes('__PEMI_SCENE_SCRIPT__') && !a.includes('__PEMI_PANELS_SCRIPT__'));
  assert.match(a, /<style nonce="__PEMI_STYLE_NONCE__">/);
  for (const hook of ['__PEMI_DEBUG__', 'setPatrolAfter']) {
    assert.equal(a.indexOf(hook), -1, `no ${hook} in a normal build`);
    assert.ok(debug.includes(hook), `${hook} in a debug-hooks build`);
  }
});

test('the stylesheets: every one inlined once, in cascade order, into the one nonce-carrying style element', async (t) => {
  const out = await mkdtemp(path.join(os.tmpdir(), 'pemi-build-'));
  t.after(() => rm(out, { recursive: true, force: true }));
  const page = await buildPage({ out, serviceOrigin: 'https://maker.test', debugHooks: false });

  const srcDir = path.join(path.dirname(fileURLToPath(import.meta.url)), '../../web/src');
  const found = (await readdir(srcDir, { recursive: true })).filter((f) => f.endsWith('.css')).map((f) => f.split(path.sep).join('/'));
  assert.deepEqual([...found].sort(), [...STYLESHEETS].sort(), 'every stylesheet under web/src is listed, and only those');

  const styles = [...page.matchAll(/<style\b([^>]*)>([\s\S]*?)<\/style>/g)];
  assert.equal(styles.length, 1, 'one style element');
  assert.equal(styles[0][1], ' nonce="__PEMI_STYLE_NONCE__"');
  assert.equal(page.split('__PEMI_STYLE_NONCE__').length, 2, 'the shell fills in one nonce');
  assert.ok(!page.includes('__PEMI_STYLES__'));
  const css = styles[0][2];
  let from = 0;
  for (const file of STYLESHEETS) {
    const text = (await readFile(path.join(srcDir, file), 'utf8')).trim();
    const at = css.indexOf(text, from);
    assert.ok(at >= from, `${file} inlined after the one before it`);
    assert.equal(css.indexOf(text, at + 1), -1, `${file} inlined once`);
    from = at + text.length;
  }
});
