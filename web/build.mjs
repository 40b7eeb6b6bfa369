#!/usr/bin/env node
// Builds the page: bundles the scene and panels scripts, inlines them and the
// stylesheets into page.html and places three.min.js beside the result.
//
//   node web/build.mjs [--out DIR] [--service-origin ORIGIN] [--debug-hooks]
//
// The output must be byte-for-byte reproducible: the desktop build hashes the
// inline scripts into the page's content security policy.

import { build } from 'esbuild';
import { copyFile, mkdir, readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const WEB_DIR = path.dirname(fileURLToPath(import.meta.url));
const REPO_DIR = path.dirname(WEB_DIR);
const SRC_DIR = path.join(WEB_DIR, 'src');
const THREE_MIN = path.join(REPO_DIR, 'node_modules', 'three', 'build', 'three.min.js');

const DEFAULT_SERVICE_ORIGIN = 'https://talvek.example';
const SCENE_MARK = '/*__PEMI_SCENE_SCRIPT__*/';
const PANELS_MARK = '/*__PEMI_PANELS_SCRIPT__*/';
const STYLES_MARK = '/*__PEMI_STYLES__*/';

// The stylesheets, each beside the code that owns its elements, in the order
// they cascade in the page's one style element (the shell gives that element
// the page's only style nonce). Later rules win ties, so the order matters:
// the pet-mode, narrow-page and reduced-motion rules come after what they
// override.
export const STYLESHEETS = [
  'page.css', // design tokens and base
  'scene/stage.css',
  'scene/pet-mode.css',
  'scene/fallback.css',
  'layers.css', // stacking of every page element
  'scene/bubble.css',
  'panels/chat.css',
  'panels/chat-launcher.css',
  'controls.css', // the panels' close buttons and the range sliders
  'scene/chip.css',
  'scene/hint.css',
  'scene/bar.css',
  'panels/settings.css',
  'panels/download.css',
  'narrow.css', // narrow browser pages
  'a11y.css', // the announcer and the focus rings
  'scene/reduced-motion.css',
];

export function parseArgs(argv) {
  const opts = {
    out: path.join(REPO_DIR, 'dist'),
    serviceOrigin: DEFAULT_SERVICE_ORIGIN,
    debugHooks: false,
  };
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${arg} needs a value`);
      return argv[++i];
    };
    if (arg === '--out') opts.out = path.resolve(value());
    else if (arg === '--service-origin') opts.serviceOrigin = value();
    else if (arg === '--debug-hooks') opts.debugHooks = true;
    else throw new Error(`unknown argument: ${arg}`);
  }
  opts.serviceOrigin = checkOrigin(opts.serviceOrigin);
  return opts;
}

// The origin ends up in the page and in the shell's security policy, so only
// a bare http(s) origin is accepted: no path, query, credentials or spaces.
export function checkOrigin(text) {
  let url;
  try {
    url = new URL(text);
  } catch {
    throw new Error(`service origin is not a URL: ${JSON.stringify(text)}`);
  }
  const bare = text.replace(/\/$/, '');
  if (!/^https?:$/.test(url.protocol) || url.origin !== bare) {
    throw new Error(`service origin must be a bare http(s) origin: ${JSON.stringify(text)}`);
  }
  return url.origin;
}

async function bundle(entry, opts) {
  const result = await build({
    entryPoints: [path.join(SRC_DIR, entry)],
    absWorkingDir: REPO_DIR, // keeps the path comments, and so the bytes, independent of cwd
    bundle: true,
    write: false,
    format: 'iife',
    target: 'es2019',
    charset: 'utf8',
    legalComments: 'none',
    banner: { js: '"use strict";' },
    define: {
      __PEMI_SERVICE_ORIGIN__: JSON.stringify(opts.serviceOrigin),
      __PEMI_DEBUG_HOOKS__: String(opts.debugHooks),
    },
    logLevel: 'warning',
  });
  return inlineSafe(result.outputFiles[0].text);
}

// Inside an inline <script> element the HTML parser ends the script at
// "</script" wherever it appears, even in a string or comment.
export function inlineSafe(js) {
  return js.replace(/<\/(script)/gi, '<\\/$1');
}

// The stylesheets joined, a blank line between two files. Inside a <style>
// element the HTML parser ends the element at "</style" wherever it appears.
export async function stylesheet() {
  const parts = await Promise.all(STYLESHEETS.map((file) => readFile(path.join(SRC_DIR, file), 'utf8')));
  const css = parts.map((text) => text.replace(/\n*$/, '\n')).join('\n');
  if (/<\/style/i.test(css)) throw new Error('a stylesheet holds "</style"');
  return css;
}

export async function buildPage(opts) {
  const [template, styles, scene, panels] = await Promise.all([
    readFile(path.join(SRC_DIR, 'page.html'), 'utf8'),
    stylesheet(),
    bundle('scene/main.js', opts),
    bundle('panels/main.js', opts),
  ]);
  for (const mark of [STYLES_MARK, SCENE_MARK, PANELS_MARK]) {
    if (template.split(mark).length !== 2) throw new Error(`page.html must hold ${mark} exactly once`);
  }
  // Replacer functions: the bundles may contain "$&"-like sequences.
  const html = template
    .replace(STYLES_MARK, () => '\n' + styles)
    .replace(SCENE_MARK, () => '\n' + scene)
    .replace(PANELS_MARK, () => '\n' + panels);

  await mkdir(opts.out, { recursive: true });
  await writeFile(path.join(opts.out, 'index.html'), html);
  await copyFile(THREE_MIN, path.join(opts.out, 'three.min.js'));
  return html;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  try {
    const opts = parseArgs(process.argv.slice(2));
    await buildPage(opts);
    console.log(`page built: ${path.join(opts.out, 'index.html')}`);
  } catch (err) {
    console.error(`web build failed: ${err.message}`);
    process.exit(1);
  }
}
