import { test } from 'node:test';
import assert from 'node:assert/strict';
import { acceptedEmail } from '../../web/src/lib/email.js';

test('the download offer takes text, one at sign, text, a dot and text, trimmed; anything else is refused', () => {
  const cases = [
    // typed, accepted as
    ['ana@example.com', 'ana@example.com'],
    ['  ana@mail.example.org \n', 'ana@mail.example.org'],
    ['a@b.c', 'a@b.c'],
    ['ana@example', null],
    ['ana maria@example.com', null],
    ['ana@exa mple.com', null],
    ['ana@@example.com', null],
    ['ana@x@example.com', null],
    ['@example.com', null],
    ['ana@.com', null],
    ['ana@example.', null],
    ['', null],
    [undefined, null],
  ];
  for (const [typed, accepted] of cases) assert.equal(acceptedEmail(typed), accepted, JSON.stringify(typed));
});
