import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { defineComponent, h, ref } from 'vue';
import { flushPromises } from '@vue/test-utils';
import { json, startScriptedSdk, type SeenRequest } from '../core/api/testing';
import { mountAt, startTranslations } from '../core/testing';
import ProductDrawer from './ProductDrawer.vue';
import type { ProductRecord } from './productService';

beforeAll(() => startTranslations());
afterEach(() => void (document.body.innerHTML = ''));

const FILTER = { id: 12, name: 'Oil filter', description: '', quantity: 4, tracked: true, price: { id: 3, valuePerUnit: 50, costPerUnit: 40, markupPercent: null } };

/** The drawer open on a product, over a server that answers the lists with [] and a save with the product. */
async function drawer(product: ProductRecord) {
  const seen = startScriptedSdk((req: SeenRequest) => (req.method === 'PUT' ? json(200, { ...product, ...JSON.parse(req.body!) }) : json(200, [])));
  const saved: unknown[] = [];
  const visible = ref(true);
  const Page = defineComponent({
    setup: () => () => h(ProductDrawer, { product, visible: visible.value, 'onUpdate:visible': (v: boolean) => (visible.value = v), onSaved: (p: unknown) => saved.push(p) }),
  });
  await mountAt('/products', [{ path: '/products', component: Page }]);
  await flushPromises();
  const $ = (selector: string) => document.querySelector<HTMLElement>(selector);
  const button = (label: string) => [...document.querySelectorAll<HTMLButtonElement>('button')].find((b) => b.textContent?.trim() === label)!;
  const type = async (selector: string, value: string) => {
    const input = $(selector) as HTMLInputElement;
    input.value = value;
    input.dispatchEvent(new Event('input'));
    await flushPromises();
  };
  const puts = () => seen.filter((r) => r.method === 'PUT').map((r) => JSON.parse(r.body!));
  return { saved, visible, $, button, type, puts };
}

describe('product drawer', () => {
  it('asks why the stock of a tracked product changes, and sends the trimmed reason', async () => {
    const d = await drawer(FILTER);
    // A stored price without percent opens with its markup.
    expect(d.$('[data-testid="price-markup"]')?.textContent).toBe('+10.00 $');
    await d.type('#product-quantity', '6');
    d.button('Edit').click();
    await flushPromises();
    expect(d.$('[data-testid="stock-reason"]')?.textContent).toContain('Quantity: 4 → 6 (+2)');
    const confirm = d.$('[data-testid="stock-reason-confirm"]') as HTMLButtonElement;
    expect(confirm.disabled).toBe(true);
    await d.type('#stock-reason', '   ');
    expect(confirm.disabled).toBe(true);
    expect(d.puts()).toEqual([]);
    await d.type('#stock-reason', '  physical count ');
    confirm.click();
    await flushPromises();
    expect(d.puts()).toMatchObject([{ quantity: 6, stockAdjustmentReason: 'physical count', price: { id: 3, valuePerUnit: 50, costPerUnit: 40, markupPercent: 25, markupAmount: 10 } }]);
    expect([d.visible.value, d.saved.length, d.$('[data-testid="stock-reason"]')]).toEqual([false, 1, null]);
  });

  it('saves an untracked product whose quantity changed at once, and a tracked one whose quantity is unchanged', async () => {
    const tracking = async () => {
      (document.querySelector('#product-tracked') as HTMLInputElement).click();
      await flushPromises();
    };
    for (const product of [{ ...FILTER, tracked: false }, FILTER]) {
      const d = await drawer(product);
      if (product.tracked) await d.type('#product-quantity', '4');
      else {
        await tracking();
        await d.type('#product-quantity', '9');
        await tracking();
      }
      d.button('Edit').click();
      await flushPromises();
      expect(d.$('[data-testid="stock-reason"]')).toBeNull();
      expect(d.puts()).toHaveLength(1);
      expect(d.puts()[0]).toMatchObject({ tracked: product.tracked, quantity: product.tracked ? 4 : 9 });
      expect(d.puts()[0]).not.toHaveProperty('stockAdjustmentReason');
      document.body.innerHTML = '';
    }
  });
});
