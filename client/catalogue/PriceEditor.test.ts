import { beforeAll, describe, expect, it } from 'vitest';
import { flushPromises } from '@vue/test-utils';
import { mountWithPlugins, startTranslations } from '../core/testing';
import PriceEditor from './PriceEditor.vue';
import type { PriceRecord } from './priceMath';
import type { PriceSuggestion } from './productService';

beforeAll(() => startTranslations());

const MATRIX: PriceSuggestion = { markupPercent: 40, sellPrice: 112, source: 'matrix' };

function editor(price: PriceRecord | null, props: Record<string, unknown> = {}) {
  const bound: { value: PriceRecord | null | undefined } = { value: price };
  const wrapper = mountWithPlugins(PriceEditor, {
    props: {
      modelValue: price,
      'onUpdate:modelValue': (p: PriceRecord | null | undefined) => {
        bound.value = p;
        void wrapper.setProps({ modelValue: p });
      },
      ...props,
    },
  });
  return { wrapper, bound };
}

describe('price editor', () => {
  it('offers the matrix suggestion and applies its percent to the cost', async () => {
    const { wrapper, bound } = editor({ id: 2, costPerUnit: 80, valuePerUnit: 100, markupPercent: 25, markupAmount: 20 }, { suggestion: MATRIX });
    const chip = wrapper.get('[data-testid="price-suggestion"]');
    expect(chip.text()).toBe('Matrix: 40% → 112.00 $');
    await chip.trigger('click');
    expect(bound.value).toMatchObject({ id: 2, markupPercent: 40, valuePerUnit: 112, markupAmount: 32 });
    for (const props of [{ suggestion: { ...MATRIX, source: 'none' } }, { suggestion: MATRIX, readonly: true }]) {
      expect(editor({ costPerUnit: 80 }, props).wrapper.find('[data-testid="price-suggestion"]').exists()).toBe(false);
    }
  });

  it('switched on gives a price of 0; switched off leaves the price to its owner', async () => {
    const { wrapper, bound } = editor(null, { switchable: true, offHint: 'Billed at the hourly rate' });
    expect(wrapper.text()).toContain('Billed at the hourly rate');
    await wrapper.get('[data-testid="price-switch"] input').setValue(true);
    await flushPromises();
    expect(bound.value).toEqual({ valuePerUnit: 0, costPerUnit: 0, markupPercent: 0, markupAmount: 0, rateType: 'STANDARD', priceType: 'SELL' });
    await flushPromises();
    await wrapper.get('[data-testid="price-switch"] input').setValue(false);
    expect([wrapper.emitted('switchOff')?.length, bound.value?.valuePerUnit]).toEqual([1, 0]);
  });
});
