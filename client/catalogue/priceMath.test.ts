import { describe, expect, it } from 'vitest';
import { applyCost, applyMarkupPercent, applySellPrice, formatMoney, roundCents, withDerivedMarkup, type PriceRecord } from './priceMath';

type Step = ['cost' | 'percent' | 'sell', number];
const edit = (price: PriceRecord, [field, value]: Step): PriceRecord => {
  if (field === 'cost') return applyCost({ ...price, costPerUnit: value });
  if (field === 'percent') return applyMarkupPercent({ ...price, markupPercent: value });
  return applySellPrice({ ...price, valuePerUnit: value });
};

describe('price editor relations', () => {
  it.each<[string, PriceRecord, Step[], Partial<PriceRecord>]>([
    ['cost 80 and 25 %', {}, [['cost', 80], ['percent', 25]], { valuePerUnit: 100, markupAmount: 20, markupPercent: 25 }],
    ['cost 80, then sell price 90', {}, [['cost', 80], ['sell', 90]], { valuePerUnit: 90, markupAmount: 10, markupPercent: 12.5 }],
    ['sell price equal to the cost', {}, [['cost', 40], ['sell', 40]], { markupAmount: 0, markupPercent: 0 }],
    ['cost 0: the markup changes nothing else', { valuePerUnit: 30, markupAmount: 3 }, [['cost', 0], ['percent', 50]], { valuePerUnit: 30, markupPercent: 50, markupAmount: 3 }],
    ['cost 0: the sell price changes nothing else', { markupPercent: 10, markupAmount: 3 }, [['cost', 0], ['sell', 70]], { valuePerUnit: 70, markupPercent: 10, markupAmount: 3 }],
    ['a cost under a sell price without percent keeps the sell price', { valuePerUnit: 50 }, [['cost', 40]], { valuePerUnit: 50, markupAmount: 10, markupPercent: 25 }],
    ['a cost under a set percent moves the sell price', { valuePerUnit: 50, markupPercent: 50 }, [['cost', 10]], { valuePerUnit: 15, markupAmount: 5 }],
    ['a third of a cent rounds to cents, the percent to two decimals', {}, [['cost', 3], ['sell', 4]], { markupAmount: 1, markupPercent: 33.33 }],
    ['a selling price below the cost gives a negative markup', {}, [['cost', 80], ['sell', 60]], { markupAmount: -20, markupPercent: -25 }],
  ])('%s', (_name, start, steps, expected) => {
    expect(steps.reduce(edit, start)).toMatchObject(expected);
  });

  it('derives the markup of a stored price without percent, and leaves others alone', () => {
    expect(withDerivedMarkup({ id: 7, costPerUnit: 40, valuePerUnit: 50, markupPercent: null })).toMatchObject({ markupPercent: 25, markupAmount: 10 });
    expect(withDerivedMarkup({ costPerUnit: '40', valuePerUnit: '40' })).toMatchObject({ markupPercent: 0, markupAmount: 0 });
    for (const price of [{ costPerUnit: 40, valuePerUnit: 50, markupPercent: 10 }, { costPerUnit: 0, valuePerUnit: 50 }, { costPerUnit: 40, valuePerUnit: '' }]) {
      expect(withDerivedMarkup(price)).toBe(price);
    }
  });

  it('rounds halves up and writes money as US currency', () => {
    expect([roundCents(1.005), roundCents(2.675), roundCents(0.125)]).toEqual([1.01, 2.68, 0.13]);
    expect([formatMoney(1234.5), formatMoney(-5)]).toEqual(['$1,234.50', '-$5.00']);
  });
});
