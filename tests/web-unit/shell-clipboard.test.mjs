import { test } from 'node:test';
import assert from 'node:assert/strict';

// The shell's bridge as a global: its window handle answers the clipboard read.
let answer = null;
globalThis.window = {
  __PEMI__: { window: { getCurrent: () => ({ clipboardImage: () => answer() }) } },
};

const { shellClipboardImage } = await import('../../web/src/panels/shell-clipboard.js');

test('the shell clipboard image is taken only as a PNG or JPEG data URL, else null', async () => {
  const rows = [
    [() => Promise.resolve('data:image/png;base64,iVBORw0KGgo='), 'data:image/png;base64,iVBORw0KGgo='],
    [() => Promise.resolve('data:image/jpeg;base64,/9j/4AAQ'), 'data:image/jpeg;base64,/9j/4AAQ'],
    [() => Promise.resolve('data:image/gif;base64,R0lGOD'), null],
    [() => Promise.resolve('data:text/html;base64,PGI+'), null],
    [() => Promise.resolve('https://example.com/a.png'), null],
    [() => Promise.resolve(null), null],
    [() => Promise.reject(new Error('the clipboard image is too large')), null],
  ];
  for (const [read, expected] of rows) {
    answer = read;
    assert.equal(await shellClipboardImage(), expected, String(read));
  }
});

test('the shell is asked for the image only when the paste carried no plain text', async () => {
  const { mayAskShellForImage } = await import('../../web/src/panels/shell-clipboard.js');
  const items = (...types) => types.map((type) => ({ type }));
  const rows = [
    [items(), true],
    [items('text/html'), true],
    [items('text/uri-list'), true],
    [items('text/plain'), false],
    [items('text/html', 'text/plain'), false],
    [items('text/plain', 'image/png'), false],
  ];
  for (const [list, expected] of rows) assert.equal(mayAskShellForImage(list), expected, JSON.stringify(list));
});
