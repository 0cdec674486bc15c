import { describe, expect, it, vi } from 'vitest';
import { defineComponent, h, ref } from 'vue';
import { flushPromises } from '@vue/test-utils';
import { json, startScriptedSdk, type SeenRequest } from '../core/api/testing';
import { mountAt, viewTestHooks } from '../core/testing';
import { notifications } from '../core/notifications/toast';
import ServiceDrawer from './ServiceDrawer.vue';
import LaborTimeDrawer from './LaborTimeDrawer.vue';

viewTestHooks();

const PRODUCTS = [
  { id: 1, name: 'Brake pads', code: 'BRK-1', description: '', price: { id: 10, valuePerUnit: 80 } },
  { id: 2, name: 'Oil filter', code: 'FLT-2', description: '', price: { id: 20, valuePerUnit: 12 } },
  { id: 3, name: 'Brake fluid', code: 'DOT4', description: '', price: null },
];

/** A drawer open over a server that lists the products and services and answers a save with its body. */
async function open(component: unknown, props: Record<string, unknown> = {}, catalogueSize = PRODUCTS.length) {
  const seen = startScriptedSdk((req: SeenRequest) => {
    if (req.method === 'GET' && req.url.includes('/products?') && req.url.includes('search='))
      return json(200, { list: [{ id: 1500, name: 'Wheel bearing', code: 'WB-9', price: null }], pagination: { page: 1, total: 1, totalPages: 1 } });
    if (req.method === 'GET' && req.url.includes('/products')) return json(200, { list: PRODUCTS, pagination: { page: 1, total: catalogueSize, totalPages: 1 } });
    if (req.method === 'GET' && req.url.includes('/services')) return json(200, { list: [{ id: 4, name: 'Brake job' }] });
    return json(201, { id: 99, ...JSON.parse(req.body ?? '{}') });
  });
  const saved: unknown[] = [];
  const visible = ref(true);
  const Page = defineComponent({
    setup: () => () => h(component as never, { ...props, visible: visible.value, 'onUpdate:visible': (v: boolean) => (visible.value = v), onSaved: (s: unknown) => saved.push(s) }),
  });
  await mountAt('/x', [{ path: '/x', component: Page }]);
  await flushPromises();
  const $ = <E extends HTMLElement = HTMLElement>(selector: string) => document.querySelector<E>(selector)!;
  const key = async (el: HTMLElement, k: string) => {
    el.dispatchEvent(new KeyboardEvent('keydown', { key: k, bubbles: true, cancelable: true }));
    await flushPromises();
  };
  const type = async (el: HTMLInputElement, value: string, event = 'input') => {
    el.value = value;
    el.dispatchEvent(new Event(event));
    await flushPromises();
  };
  const button = (label: string) => [...document.querySelectorAll<HTMLButtonElement>('[data-testid="drawer"] footer button')].find((b) => b.textContent?.trim() === label)!;
  const sent = (method: string) => seen.filter((r) => r.method === method).map((r) => JSON.parse(r.body!));
  return { $, key, type, button, sent, saved, visible, seen };
}

describe('service drawer', () => {
  it('links products from the search by keyboard and by pointer, and sends them with their quantities', async () => {
    const d = await open(ServiceDrawer, { service: null });
    await d.type(d.$<HTMLInputElement>('#service-name'), 'Brake job');
    const search = d.$<HTMLInputElement>('[data-testid="linked-search"]');
    search.dispatchEvent(new FocusEvent('focus'));
    await d.type(search, 'BRAKE');
    expect([...document.querySelectorAll('[role="option"]')].map((o) => o.textContent?.trim())).toEqual(['Brake pads (BRK-1)', 'Brake fluid (DOT4)']);
    await d.key(search, 'ArrowDown');
    await d.key(search, 'Enter');
    expect(search.value).toBe('');
    // Escape closes the list and leaves the drawer open.
    await d.key(search, 'Escape');
    expect([document.querySelector('[data-testid="linked-options"]'), d.visible.value]).toEqual([null, true]);
    await d.type(search, 'flt');
    (document.querySelector('[role="option"]') as HTMLElement).click();
    await flushPromises();
    await d.type(search, 'zzz');
    expect(d.$('[data-testid="linked-options"]').textContent).toContain('No results found');

    const quantities = () => [...document.querySelectorAll<HTMLInputElement>('[data-testid="linked-quantity"]')];
    expect([...document.querySelectorAll('[data-testid="linked-row"] .fx-links__name')].map((r) => r.textContent)).toEqual(['Oil filter (FLT-2)', 'Brake fluid (DOT4)']);
    await d.type(quantities()[0], '0', 'change');
    await d.type(quantities()[1], '3', 'change');
    expect(quantities().map((q) => q.value)).toEqual(['1', '3']);

    d.button('Add').click();
    await flushPromises();
    expect(d.sent('POST')).toEqual([
      { name: 'Brake job', description: '', isPreset: false, showPublic: false, categoryId: null, price: null, linkedProductIds: [{ productId: 2, defaultQuantity: 1 }, { productId: 3, defaultQuantity: 3 }] },
    ]);
    expect([d.visible.value, d.saved.length, notifications.map((n) => n.title)]).toEqual([false, 1, ['Service added successfully!']]);
  });

  it('searches the server for a product when the catalogue is larger than one answer holds', async () => {
    vi.useFakeTimers();
    try {
      const d = await open(ServiceDrawer, { service: null }, 5000);
      const search = d.$<HTMLInputElement>('[data-testid="linked-search"]');
      search.dispatchEvent(new FocusEvent('focus'));
      await d.type(search, 'bearing');
      await vi.advanceTimersByTimeAsync(300);
      await flushPromises();
      expect(d.seen.some((r) => r.url.includes('search=bearing'))).toBe(true);
      expect([...document.querySelectorAll('[role="option"]')].map((o) => o.textContent?.trim())).toEqual(['Wheel bearing (WB-9)']);
    } finally {
      vi.useRealTimers();
    }
  });
});

describe('labour-time drawer', () => {
  it('refuses a save without service and time, naming both, and sends nothing', async () => {
    const d = await open(LaborTimeDrawer, { record: null });
    d.button('Add').click();
    await flushPromises();
    expect(d.$('[data-testid="form-error"]').textContent).toContain('Service is required.');
    expect(d.$('[data-testid="form-error"]').textContent).toContain('Standard time is required.');
    expect(d.sent('POST')).toEqual([]);
  });
});
