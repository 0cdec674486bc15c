import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { defineComponent, h, ref } from 'vue';
import { flushPromises } from '@vue/test-utils';
import { createPinia, setActivePinia } from 'pinia';
import { json, startScriptedSdk, type SeenRequest } from '../core/api/testing';
import { mountWithPlugins, startTranslations } from '../core/testing';
import { notifications } from '../core/notifications/toast';
import EntryDrawer from './EntryDrawer.vue';
import { useEntryStore } from './entryStore';
import type { EntryRecord } from './entryRules';

beforeAll(() => startTranslations());
beforeEach(() => {
  setActivePinia(createPinia());
  notifications.splice(0);
});
afterEach(() => void (document.body.innerHTML = ''));

const STATUSES = { TODO: [{ id: 1, name: 'To do', group: 'TODO', isDefault: true }], DONE: [{ id: 3, name: 'Done', group: 'DONE', isDefault: false }] };
const BRAKES = { id: 7, name: 'Brake job', description: 'Front pads', isPreset: false, price: { id: 70, valuePerUnit: 180, rateType: 'FLAT' as const, priceType: 'SELL' as const }, prices: [{ price: { id: 70, valuePerUnit: 180 } }] };
const NOT_FOUND = json(404, { message: 'ERR_NOT_FOUND', type: 'NOT_FOUND', source: 'INTERNAL' });

async function drawer(entry: EntryRecord | null, answer: (req: SeenRequest) => Response | undefined, props: Record<string, unknown> = {}) {
  const seen = startScriptedSdk((req) => {
    if (req.method === 'GET' && req.url === '/api/status') return json(200, STATUSES);
    if (req.method === 'GET' && req.url === '/api/services') return json(200, { list: [BRAKES] });
    if (req.method === 'GET' && req.url.startsWith('/api/products')) return json(200, { items: [], total: 0, page: 1, totalPages: 0 });
    return answer(req) ?? NOT_FOUND;
  });
  const visible = ref(true);
  const events: [string, EntryRecord][] = [];
  mountWithPlugins(
    defineComponent({
      setup: () => () =>
        h(EntryDrawer, {
          entry, worksheetUuid: 'w-1', vehicleUuid: 'v-1', showName: false, visible: visible.value, ...props,
          'onUpdate:visible': (v: boolean) => (visible.value = v),
          onAdd: (e: EntryRecord) => events.push(['add', e]),
          onUpdate: (e: EntryRecord) => events.push(['update', e]),
        }),
    }),
  );
  await flushPromises();
  const button = (label: string) => [...document.querySelectorAll<HTMLButtonElement>('[data-testid="drawer"] button')].find((b) => b.textContent?.trim() === label);
  const text = () => document.querySelector<HTMLTextAreaElement>('[data-testid="entry-text"]')!;
  const type = async (value: string) => {
    text().value = value;
    text().dispatchEvent(new Event('input'));
    await flushPromises();
  };
  const writes = () => seen.filter((r) => r.method !== 'GET').map((r) => `${r.method} ${r.url}`);
  return { seen, writes, visible, events, button, text, type };
}

describe('line drawer', () => {
  it('adds a task only once it has a text, with the products its service brings and their count', async () => {
    const d = await drawer(null, (req) =>
      req.method === 'POST' && req.url === '/api/worksheets/w-1/entries?vehicleUuid=v-1'
        ? json(201, { id: 11, type: 'SERVICE', content: 'Brake job', autoCreatedEntries: [{ id: 12, type: 'PRODUCT' }, { id: 13, type: 'PRODUCT' }] })
        : undefined,
    );
    expect(d.button('Add')!.disabled).toBe(true);
    await d.type('brake');
    document.querySelector<HTMLButtonElement>('[data-offer="service-7"]')!.click();
    await flushPromises();
    expect(d.text().value).toBe('Brake job');
    d.button('Add')!.click();
    d.button('Add')!.click();
    await flushPromises();
    expect(d.writes()).toEqual(['POST /api/worksheets/w-1/entries?vehicleUuid=v-1']);
    expect(JSON.parse(d.seen.find((r) => r.method === 'POST')!.body!)).toMatchObject({ type: 'SERVICE', content: 'Brake job', statusId: 1, related_item: { id: 7 }, price: { id: 70 } });
    expect(useEntryStore().entries.map((e) => e.id)).toEqual([11, 12, 13]);
    expect(notifications.map((n) => n.title)).toEqual(expect.arrayContaining(['2 product(s) automatically added', 'Entry created successfully!']));
    expect([d.events.map(([kind]) => kind), d.visible.value]).toEqual([['add'], false]);
  });

  it('keeps a refused line in the drawer with the reason', async () => {
    const d = await drawer(null, (req) => (req.method === 'POST' ? json(400, { message: 'ERR_STATUSID_INVALID', type: 'VALIDATION', source: 'INTERNAL' }) : undefined));
    await d.type('Check the noise');
    d.button('Add')!.click();
    await flushPromises();
    expect([d.visible.value, !!document.querySelector('[data-testid="form-error"]'), d.events.length, useEntryStore().entries.length]).toEqual([true, true, 0, 0]);
  });

  it('Sync on a saved line with its own price asks the server for the price, then copies the catalogue’s name, type and price', async () => {
    const saved: EntryRecord = { id: 4, type: 'UNCLASSIFIED', name: null, content: 'Old text', related_item: BRAKES, price: { id: 99, valuePerUnit: 150 } };
    const d = await drawer(saved, (req) => (req.method === 'POST' && req.url === '/api/entries/4/reset-price' ? json(200, { price: { id: 70, valuePerUnit: 180 } }) : req.method === 'PATCH' ? json(200, { id: 4 }) : undefined));
    d.button('Sync')!.click();
    await flushPromises();
    expect(d.writes()).toEqual(['POST /api/entries/4/reset-price']);
    expect(d.text().value).toBe('Brake job\nFront pads');
    d.button('Save')!.click();
    await flushPromises();
    expect(JSON.parse(d.seen.find((r) => r.method === 'PATCH')!.body!)).toMatchObject({ content: 'Brake job\nFront pads', price: { id: 70, valuePerUnit: 180 } });
  });

  it.each([
    ['removes the price on the server before clearing it', 200, false],
    ['keeps the price when the server refuses', 409, true],
  ])('switching the price off on a saved line %s', async (_, status, kept) => {
    const saved: EntryRecord = { id: 5, type: 'PRODUCT', name: null, content: 'Pads', value_measured: 2, related_item: null, price: { id: 50, valuePerUnit: 45 } };
    const d = await drawer(saved, (req) => (req.method === 'DELETE' && req.url === '/api/entries/5/price' ? json(status, status === 200 ? { id: 5 } : { message: 'ERR_ENTRY_INVOICED', type: 'CONFLICT', source: 'INTERNAL' }) : undefined));
    document.querySelector<HTMLInputElement>('[data-testid="price-switch"] input')!.click();
    await flushPromises();
    expect(d.writes()).toEqual(['DELETE /api/entries/5/price']);
    expect(!!document.querySelector('[data-testid="price-sell"]')).toBe(kept);
  });
});
