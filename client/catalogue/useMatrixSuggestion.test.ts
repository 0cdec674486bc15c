import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { effectScope, nextTick, ref } from 'vue';
import { flushPromises } from '@vue/test-utils';
import { createPinia, setActivePinia } from 'pinia';
import { json, startScriptedSdk } from '../core/api/testing';
import { startTranslations } from '../core/testing';
import { SUGGESTION_PAUSE_MS, useMatrixSuggestion } from './useMatrixSuggestion';

beforeAll(() => startTranslations());
afterEach(() => vi.useRealTimers());

const SUGGESTED = { markupPercent: 40, sellPrice: 112, source: 'matrix' };

/** The suggestion of a cost typed digit by digit, over a server answering `answer`. */
function typing(answer: () => Response) {
  vi.useFakeTimers();
  setActivePinia(createPinia());
  const seen = startScriptedSdk(answer);
  const cost = ref<unknown>(0);
  const category = ref<number | null>(4);
  const { suggestion } = effectScope().run(() => useMatrixSuggestion(cost, category))!;
  const type = async (value: unknown, pause: number) => {
    cost.value = value;
    await nextTick();
    await vi.advanceTimersByTimeAsync(pause);
    await flushPromises();
  };
  return { seen, suggestion, type };
}

describe('matrix suggestion of the price editor', () => {
  it('asks once the cost has paused for 500 ms, with the last cost and the category', async () => {
    const s = typing(() => json(200, SUGGESTED));
    await s.type('8', 200);
    await s.type('80', SUGGESTION_PAUSE_MS - 1);
    expect(s.seen).toHaveLength(0);
    await s.type('80', 1);
    expect(s.seen.map((r) => [r.url, JSON.parse(r.body!)])).toEqual([['/api/pricing-matrix/suggest', { cost: 80, categoryId: 4 }]]);
    expect(s.suggestion.value).toEqual(SUGGESTED);
  });

  it('clears the suggestion for a cost of 0 without asking, and when the service has no matrix (404)', async () => {
    let status = 200;
    const s = typing(() => (status === 200 ? json(200, SUGGESTED) : json(404, { message: 'Not found', type: 'NOT_FOUND', source: 'CLIENT' })));
    await s.type(80, SUGGESTION_PAUSE_MS);
    expect(s.suggestion.value).toEqual(SUGGESTED);
    await s.type('', SUGGESTION_PAUSE_MS);
    expect([s.suggestion.value, s.seen.length]).toEqual([null, 1]);
    status = 404;
    await s.type(90, SUGGESTION_PAUSE_MS);
    expect([s.suggestion.value, s.seen.length]).toEqual([null, 2]);
  });
});
