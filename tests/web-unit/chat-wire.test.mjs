import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cloudBody, localChatBody, localAnswer, cloudOutcome, SYS, FAILURE } from '../../web/src/lib/chat-wire.js';

const NOT_CONFIGURED =
  "My cloud brain isn't switched on in this build yet — but poke the orb or hand me a screen and I'll still read your morning.";
const VISION = "I couldn't open that screenshot — type the number instead and I'll give you the same read.";
const OTHER = "That one didn't get through. Give it another go in a moment.";

const history = (n) => Array.from({ length: n }, (_, i) => ({ role: i % 2 ? 'assistant' : 'user', content: `m${i + 1}` }));

test('the cloud request carries the last 12 entries, the persona, no one, and an image only for a screenshot', () => {
  const text = cloudBody(history(15), null);
  assert.deepEqual(Object.keys(text), ['messages', 'persona', 'who']);
  assert.deepEqual(text.messages.map((m) => m.content), history(15).slice(3).map((m) => m.content));
  assert.deepEqual(text.messages[0], { role: 'assistant', content: 'm4' });
  assert.equal(text.persona, 'scores');
  assert.equal(text.who, null);

  const shot = cloudBody(history(1), 'data:image/jpeg;base64,AAAA');
  assert.deepEqual(JSON.parse(JSON.stringify(shot)), {
    messages: [{ role: 'user', content: 'm1' }], persona: 'scores', who: null, image: 'data:image/jpeg;base64,AAAA',
  });
});

test('the local chat request: the model, no streaming, the system prompt, then the last 12 entries', () => {
  const entries = [...history(13), { role: 'bot', content: 'odd role' }];
  const body = localChatBody('llama3.2:1b', entries);
  assert.deepEqual(Object.keys(body), ['model', 'stream', 'messages']);
  assert.equal(body.model, 'llama3.2:1b');
  assert.equal(body.stream, false);
  assert.deepEqual(body.messages[0], { role: 'system', content: SYS });
  assert.equal(body.messages.length, 13);
  assert.deepEqual(body.messages.slice(1, 3), [{ role: 'user', content: 'm3' }, { role: 'assistant', content: 'm4' }]);
  assert.deepEqual(body.messages.at(-1), { role: 'user', content: 'odd role' }, 'any role but assistant goes as user');
});

test('the system prompt is the four sentences in one paragraph', () => {
  assert.equal(SYS,
    'You are Pemi, a warm, plain-spoken recovery coach. You read a person\'s wearable recovery against THEIR OWN ' +
    '~90-day baseline (their "par") — never against other people\'s raw scores; the person who beats their own par ' +
    'by more is doing better. Be encouraging and brief: 1-3 sentences, like a supportive friend, not a dashboard. ' +
    'Nudges and suggestions only — you are NOT a doctor: never diagnose, prescribe, or make medical claims, and if ' +
    'something sounds clinical, gently suggest they see a professional.');
});

test('the local answer is the message content, trimmed', () => {
  const rows = [
    [{ message: { role: 'assistant', content: '  Solid day.\n' } }, 'Solid day.'],
    [{ message: { role: 'assistant', content: ' \n\t ' } }, ''],
    [{ message: {} }, ''],
    [{ error: 'model not found' }, ''],
    [null, ''],
  ];
  for (const [answer, want] of rows) assert.equal(localAnswer(answer), want, JSON.stringify(answer));
});

test('cloud responses map to a reply, an error text or no connection', () => {
  const json = (ok, value) => ({ ok, isJson: true, json: value });
  const rows = [
    [json(true, { reply: 'Nice.' }), { kind: 'reply', text: 'Nice.', label: 'cloud', local: false }],
    [json(true, { reply: '' }), { kind: 'error', text: OTHER }],
    [json(false, { reply: 'Nice.' }), { kind: 'error', text: OTHER }],
    [json(false, { error: 'not_configured' }), { kind: 'error', text: NOT_CONFIGURED }],
    [json(true, { error: 'vision' }), { kind: 'error', text: VISION }],
    [json(false, { error: 'bad_image' }), { kind: 'error', text: VISION }],
    [json(false, { error: 'rate_limited' }), { kind: 'error', text: OTHER }],
    [json(true, {}), { kind: 'error', text: OTHER }],
    [json(true, null), { kind: 'error', text: OTHER }],
    [json(true, 'just text'), { kind: 'error', text: OTHER }],
    [{ ok: false, isJson: false, json: null }, FAILURE],
    [{ ok: true, isJson: false, json: null }, FAILURE],
  ];
  for (const [res, want] of rows) assert.deepEqual(cloudOutcome(res), want, JSON.stringify(res));
  assert.equal(cloudOutcome(json(true, { reply: 'Hi' }), 'cloud · on-device was unreachable').label,
    'cloud · on-device was unreachable');
});
