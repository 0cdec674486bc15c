import { describe, expect, it } from 'vitest';
import { availableProducts, linkedSummary, serviceBody, shortDescription, withProduct } from './serviceForm';
import type { ProductRecord } from './productService';

const product = (id: number, name: string, code = ''): ProductRecord => ({ id, name, code, description: '', price: { id: id * 10, valuePerUnit: 5 } });
const PADS = product(1, 'Brake pads', 'BRK-1');
const FILTER = product(2, 'Oil filter', 'FLT-2');
const FLUID = product(3, 'Brake fluid', 'DOT4');

describe('service editor', () => {
  it('cuts a long description to 20 words and sums up the linked products', () => {
    const words = Array.from({ length: 25 }, (_, i) => `w${i + 1}`);
    expect(shortDescription(words.join(' '))).toBe(`${words.slice(0, 20).join(' ')}...`);
    expect(shortDescription(words.slice(0, 20).join(' '))).toBe(words.slice(0, 20).join(' '));
    const links = [PADS, FILTER, FLUID].reduce((l, p) => withProduct(l, p), [] as ReturnType<typeof withProduct>);
    expect(linkedSummary(links, 'Product #')).toEqual({ names: 'Brake fluid, Oil filter', more: 1 });
    expect(linkedSummary([{ productId: 7, defaultQuantity: 1 }], 'Product #')).toEqual({ names: 'Product #7', more: 0 });
  });

  it('offers the products not yet linked whose name or code holds the search, any case', () => {
    const links = withProduct([], PADS);
    expect(availableProducts([PADS, FILTER, FLUID], links, 'brake').map((p) => p.id)).toEqual([3]);
    expect(availableProducts([PADS, FILTER, FLUID], links, 'flt').map((p) => p.id)).toEqual([2]);
    expect(availableProducts([PADS, FILTER, FLUID], links, '').map((p) => p.id)).toEqual([2, 3]);
  });

  it('puts a chosen product first at quantity 1, refreshes an edited one in place, and sends the pairs', () => {
    let links = withProduct(withProduct([], PADS), FILTER);
    links = links.map((l) => (l.productId === 1 ? { ...l, defaultQuantity: 4 } : l));
    links = withProduct(links, { ...PADS, name: 'Brake pads (ceramic)' });
    expect(links.map((l) => [l.productId, l.defaultQuantity, l.product?.name])).toEqual([
      [2, 1, 'Oil filter'],
      [1, 4, 'Brake pads (ceramic)'],
    ]);
    const body = serviceBody({ id: 5, name: ' Brake job ', description: 'Front', isPreset: true, category: { id: 6, name: 'Brakes' }, price: { id: 8, valuePerUnit: '120' }, linkedProducts: [...links, { productId: 3, defaultQuantity: 0 }] });
    expect(body).toEqual({
      id: 5,
      name: 'Brake job',
      description: 'Front',
      isPreset: true,
      showPublic: false,
      categoryId: 6,
      price: { id: 8, valuePerUnit: 120, rateType: 'STANDARD', priceType: 'SELL', costPerUnit: null, markupPercent: null, markupAmount: null },
      linkedProductIds: [
        { productId: 2, defaultQuantity: 1 },
        { productId: 1, defaultQuantity: 4 },
        { productId: 3, defaultQuantity: 1 },
      ],
    });
    expect(serviceBody({ name: 'Oil change' })).toMatchObject({ price: null, linkedProductIds: [], description: '', categoryId: null });
    expect(serviceBody({ name: 'Oil change' })).not.toHaveProperty('id');
  });
});
