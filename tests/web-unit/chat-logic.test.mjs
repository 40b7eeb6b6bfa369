import { test } from 'node:test';
import assert from 'node:assert/strict';
import { orbLine } from '../../web/src/lib/reply-cut.js';
import { pickModel, modelNames, PREFER } from '../../web/src/lib/models.js';
import { historyFrom, appendCapped, HISTORY_CAP } from '../../web/src/lib/chat-history.js';
import { downscaleSize } from '../../web/src/lib/downscale.js';
import { startsOpen } from '../../web/src/lib/chat-open.js';

// A text of `length` characters with no sentence break but those placed at `breaks`.
function textWith(length, breaks = {}) {
  const chars = Array.from({ length }, (_, i) => (i % 7 === 6 ? ' ' : 'a'));
  for (const [at, mark] of Object.entries(breaks)) {
    chars[at] = mark;
    chars[Number(at) + 1] = ' ';
  }
  return chars.join('');
}

test('the orb says short replies whole and cuts long ones at a late sentence end or with an ellipsis', () => {
  const exactly220 = textWith(220, { 100: '.' });
  assert.equal(orbLine(exactly220), exactly220);

  const breakAt100 = textWith(221, { 100: '.' });
  assert.equal(orbLine(breakAt100), breakAt100.slice(0, 101));

  const breakAt60 = textWith(221, { 60: '.' });
  const cut = orbLine(breakAt60);
  assert.equal(cut, breakAt60.slice(0, 217) + '…');
  assert.equal(cut.length, 218);

  assert.equal(orbLine(textWith(300, { 61: '!' })), textWith(300, { 61: '!' }).slice(0, 62), 'position 61 is late enough');
  const latest = textWith(300, { 80: '?', 150: '.', 190: '!' });
  assert.equal(orbLine(latest), latest.slice(0, 191), 'the latest of the three marks wins');
  const outside = textWith(300, { 100: '.', 219: '.' });
  assert.equal(orbLine(outside), outside.slice(0, 101), 'a mark whose space falls past 220 does not count');
  assert.equal(orbLine(textWith(300, { 100: ';' })), textWith(300, { 100: ';' }).slice(0, 217) + '…');
});

test('pickModel tries the preferred prefixes in order, else the first listed model', () => {
  const rows = [
    [['llama3.1:8b', 'mistral:7b'], 'mistral:7b'],
    [['llama3:8b', 'llama3.2:1b'], 'llama3.2:1b'],
    [['codellama:7b'], 'codellama:7b'],
    [['phi3:mini', 'phi3.5:latest'], 'phi3.5:latest'],
    [['qwen2:7b', 'qwen2.5:3b', 'qwen2.5:7b'], 'qwen2.5:3b'],
    [['gemma2:2b', 'phi3:mini'], 'phi3:mini'],
    [[], null],
  ];
  for (const [names, want] of rows) assert.equal(pickModel(names), want, names.join(', '));
  assert.deepEqual(PREFER, ['llama3.2', 'qwen2.5', 'phi3.5', 'phi3', 'gemma2', 'mistral', 'llama3.1', 'qwen2', 'llama3']);
});

test('model names come from the list answer in the server order; anything else lists none', () => {
  assert.deepEqual(modelNames({ models: [{ name: 'b:1', size: 1 }, { model: 'no-name' }, { name: 'a:2' }] }), ['b:1', 'a:2']);
  for (const answer of [{ models: [] }, {}, null, { models: 'llama3.2' }, [], 'text']) {
    assert.deepEqual(modelNames(answer), [], JSON.stringify(answer));
  }
});

test('the history keeps only a stored list and its last 40 entries, in order', () => {
  let history = historyFrom(null);
  for (let i = 1; i <= 45; i++) {
    history = appendCapped(history, { role: i % 2 ? 'user' : 'assistant', content: String(i) });
    assert.equal(history.length, Math.min(i, HISTORY_CAP));
  }
  assert.deepEqual(history.map((e) => e.content), Array.from({ length: 40 }, (_, i) => String(i + 6)));

  for (const stored of [null, { role: 'user', content: 'hi' }, 'text', 42, true]) {
    assert.deepEqual(historyFrom(stored), [], JSON.stringify(stored));
  }
  const list = [{ role: 'user', content: 'hi' }, 'kept as stored'];
  assert.equal(historyFrom(list), list);
});

test('screenshots keep their longer side at most 1280 px', () => {
  const rows = [
    [[2560, 1600], [1280, 800]],
    [[1170, 2532], [591, 1280]],
    [[800, 600], [800, 600]],
    [[1280, 1280], [1280, 1280]],
    [[4000, 10], [1280, 3]],
  ];
  for (const [[w, h], [ww, wh]] of rows) assert.deepEqual(downscaleSize(w, h), { width: ww, height: wh }, `${w}x${h}`);
});

test('the chat starts closed in the pet, else as stored, else open only wider than 720 px', () => {
  const rows = [
    [{ pet: true, stored: 1, viewportWidth: 1400 }, false],
    [{ pet: false, stored: 1, viewportWidth: 400 }, true],
    [{ pet: false, stored: 0, viewportWidth: 1400 }, false],
    [{ pet: false, stored: null, viewportWidth: 721 }, true],
    [{ pet: false, stored: null, viewportWidth: 720 }, false],
    [{ pet: false, stored: 'open', viewportWidth: 400 }, false],
  ];
  for (const [args, want] of rows) assert.equal(startsOpen(args), want, JSON.stringify(args));
});
