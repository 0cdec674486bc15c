import { describe, expect, it } from 'vitest';
import { stockLevel } from './stockLevel';

describe('stock level of a product in the list', () => {
  it.each([
    ['untracked whatever its quantity', { tracked: false, quantity: 0, minQuantity: 5 }, 'untracked'],
    ['quantity 2, minimum 2 and maximum 2: the minimum wins', { tracked: true, quantity: 2, minQuantity: 2, maxQuantity: 2 }, 'low'],
    ['at the maximum', { tracked: true, quantity: 10, minQuantity: 2, maxQuantity: 10 }, 'high'],
    ['between the thresholds', { tracked: true, quantity: 5, minQuantity: 2, maxQuantity: 10 }, 'normal'],
    ['no thresholds', { quantity: 0, minQuantity: null, maxQuantity: null }, 'normal'],
    ['no quantity', { tracked: true, quantity: null, minQuantity: 2 }, 'unknown'],
  ] as const)('%s', (_name, product, level) => {
    expect(stockLevel(product)).toBe(level);
  });
});
