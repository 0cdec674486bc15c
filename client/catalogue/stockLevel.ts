import type { ProductRecord } from './productService';

export type StockLevel = 'untracked' | 'low' | 'high' | 'normal' | 'unknown';

const known = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);

/** How a product's quantity reads against its thresholds: at or under the minimum first, then at or over the maximum. */
export function stockLevel(p: Pick<ProductRecord, 'tracked' | 'quantity' | 'minQuantity' | 'maxQuantity'>): StockLevel {
  if (p.tracked === false) return 'untracked';
  if (!known(p.quantity)) return 'unknown';
  if (known(p.minQuantity) && p.quantity <= p.minQuantity) return 'low';
  if (known(p.maxQuantity) && p.quantity >= p.maxQuantity) return 'high';
  return 'normal';
}
