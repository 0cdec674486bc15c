import { describe, expect, it } from 'vitest';
import { cleanToken } from './cleanToken';
import { nextLoadingMessage } from './loadingMessages';

describe('sign-in link token', () => {
  it.each([
    ['\u200Babc.def\u200D', 'abc.def'],
    ['\uFEFF abc \u2060', 'abc'],
    ['a\u200Cb\u00e9c\n', 'abc'],
    [null, ''],
  ])('cleans %j', (raw, clean) => expect(cleanToken(raw)).toBe(clean));
});

describe('loading message rotation', () => {
  it('never draws the message it replaces', () => {
    const messages = ['a', 'b', 'c'];
    for (const r of [0, 0.34, 0.67, 0.99]) expect(nextLoadingMessage(messages, 'b', () => r)).not.toBe('b');
  });

  it('keeps the only message there is', () => expect(nextLoadingMessage(['a'], 'a')).toBe('a'));
});
